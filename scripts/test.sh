#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test: first the normal build,
# then the address and undefined-behaviour sanitizer build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh"

# Tests run headless: no display, no sound card, the shader cache off.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export MESA_SHADER_CACHE_DISABLE=true
unset DISPLAY

echo "== release build"
"$root/scripts/build.sh" release
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --timeout 300

echo "== sanitizer build (address, undefined)"
"$root/scripts/build.sh" asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --timeout 600

# The browser build and its headless Chromium test. Building the web libraries the first time
# takes longer than a test run should, so it runs where the toolchain is installed and the
# libraries are cached (scripts/web.sh has been run once), or always with TB_WEB=1; TB_WEB=0
# skips it.
if [[ "${TB_WEB:-}" == 1 ]] || { [[ "${TB_WEB:-}" != 0 ]] && "$root/scripts/web.sh" ready; }; then
    echo "== web build and headless browser test"
    "$root/scripts/web.sh" test
else
    echo "== web test skipped: run 'bash scripts/web.sh' once (or TB_WEB=1) to include it"
fi
