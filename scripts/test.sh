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

# The browser build and its headless Chromium test. From nothing (emscripten and Chromium to
# install, the web libraries to build, the page to compile) it takes longer than a test run
# beside the native builds may on two cores, so a cold start is spread over two runs: where
# the toolchain and libraries are not ready, this run only prepares them (a few minutes) and
# every later run builds the page and runs the test. TB_WEB=1 does it all in one run,
# TB_WEB=0 skips the web step.
if [[ "${TB_WEB:-}" == 0 ]]; then
    echo "== web step skipped (TB_WEB=0)"
elif [[ "${TB_WEB:-}" == 1 ]] || "$root/scripts/web.sh" ready; then
    echo "== web build and headless browser test"
    "$root/scripts/web.sh" test
else
    echo "== web toolchain and libraries (the browser test runs from the next run on)"
    # Preparing needs the package archive and npm; where they are out of reach the native
    # results above still stand, and the next run tries again.
    if ! "$root/scripts/web.sh" prepare; then
        echo "== web toolchain not prepared on this machine: the browser test did not run" >&2
    fi
fi
