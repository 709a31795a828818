#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [release|asan] (default release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
jobs="$(nproc)"
case "$kind" in
    release)
        cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=ON >/dev/null
        ninja -C "$root/build" -j "$jobs"
        ;;
    asan)
        cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTB_SANITIZE=ON \
            -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=OFF >/dev/null
        ninja -C "$root/build-asan" -j "$jobs"
        ;;
    *)
        echo "build: unknown kind '$kind' (release or asan)" >&2
        exit 2
        ;;
esac
