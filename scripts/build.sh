#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [release|asan|game] (default release).
# "game" builds only the tankbattle executable of the release tree. TB_JOBS caps the jobs.
# A compiler cache (ccache) is used when installed; its cache lives outside the checkout
# (ccache's own default folder), so a fresh clone on the same machine reuses it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
jobs="${TB_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$root/scripts/ccache-launch.sh"
        -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/ccache-launch.sh")
    # Clones in other folders share cache entries: paths are taken relative to the checkout.
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
    # Precompiled headers: ccache must not hash their #define state or file times.
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
# Debug sections of the linked programs are compressed: two dozen test programs carry the
# whole game each, and uncompressed they fill gigabytes per tree.
linkFlags=(-DCMAKE_EXE_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib)
release() {
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=ON "${launcher[@]}" "${linkFlags[@]}" >/dev/null
}
case "$kind" in
    release)
        release
        ninja -C "$root/build" -j "$jobs"
        ;;
    game)
        release
        ninja -C "$root/build" -j "$jobs" tankbattle
        ;;
    asan)
        cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTB_SANITIZE=ON \
            -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=OFF "${launcher[@]}" "${linkFlags[@]}" >/dev/null
        ninja -C "$root/build-asan" -j "$jobs"
        ;;
    *)
        echo "build: unknown kind '$kind' (release, game or asan)" >&2
        exit 2
        ;;
esac
