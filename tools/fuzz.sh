#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer (clang, address and undefined-behaviour
# sanitizers) for a given time, all harnesses side by side.
# Usage: tools/fuzz.sh [SECONDS] [HARNESS...]   (default 60 s; harnesses: json scene prefs
# scenario catalogue map navcache replay)
#
# The tree is build-fuzz/. Each harness starts from its saved corpus (tests/fuzz/corpus/NAME)
# and, for the scene reader, the game's own scenes and templates; what it learns goes to
# build-fuzz/corpus/NAME, crashes to build-fuzz/crashes/NAME/. Once a crash is fixed, copy its
# input into tests/fuzz/corpus/NAME/ so that CI (the FuzzReplay tests) replays it for good.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=(json scene prefs scenario catalogue map navcache replay)
fi
case "$seconds" in
    '' | *[!0-9]*)
        echo "fuzz: SECONDS must be a whole number, got '$seconds'" >&2
        exit 2
        ;;
esac

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
fi
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTB_FUZZ=ON \
    -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
targets=()
for h in "${harnesses[@]}"; do
    targets+=("fuzz_$h")
done
ninja -C "$build" -j "${FUZZ_BUILD_JOBS:-8}" "${targets[@]}"

# Headless: the scene harness builds UI and audio components.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for h in "${harnesses[@]}"; do
    corpus="$build/corpus/$h"
    crashes="$build/crashes/$h"
    mkdir -p "$corpus" "$crashes"
    extra=("$root/tests/fuzz/corpus/$h")
    case "$h" in
        scene) extra+=("$root/assets/scenes" "$root/assets/templates") ;;
        # Seed files, not folders: copied into the seed folder the run reads.
        catalogue | map)
            seeds="$build/seeds/$h"
            mkdir -p "$seeds"
            if [ "$h" = catalogue ]; then
                cp "$root/assets/tanks.json" "$seeds/"
            else
                cp "$root/assets/templates/Battlefield.json" "$seeds/"
            fi
            extra+=("$seeds")
            ;;
    esac
    # Binary formats take no JSON dictionary.
    dict=()
    case "$h" in
        navcache | replay) ;;
        *) dict=(-dict="$root/tests/fuzz/json.dict") ;;
    esac
    # The first folder receives new inputs; the others are only read.
    "$build/tests/fuzz/fuzz_$h" "$corpus" "${extra[@]}" \
        "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$crashes/" >"$build/fuzz_$h.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    h="${harnesses[$i]}"
    if wait "${pids[$i]}"; then
        result="no crash"
    else
        result="FAILED (see $build/fuzz_$h.log and $build/crashes/$h/)"
        status=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$h.log" | grep -o '[0-9]*$' || echo 0)
    rate=$(grep -o 'exec/s: *[0-9]*' "$build/fuzz_$h.log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    size=$(find "$build/corpus/$h" -type f | wc -l)
    printf '%-9s %10s runs  %7s exec/s  corpus %5s  %s\n' "$h" "$runs" "$rate" "$size" "$result"
done
exit $status
