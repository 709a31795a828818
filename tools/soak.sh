#!/usr/bin/env bash
# Long-play soak: battles one after another in one headless process, and every battle's
# replay played back to the result it recorded. Not a CI step: it runs for minutes to hours.
#
# Usage: tools/soak.sh [options] [-- GAME OPTIONS...]
#   --build DIR         tree whose tankbattle plays the battles (default build/; build-asan/
#                       for the address sanitizer)
#   --replay-build DIR  a tree whose tankbattle checks the replays (default: the same); may be
#                       given more than once, each build then plays every replay
#   --battles N         battles to play (default 20)
#   --seconds S         game time of each battle (default 600)
#   --seed N            seed of the first battle; battle k has seed N+k-1 (default 1)
#   --out DIR           where the logs, the battle lines, the preference file and the replays
#                       go (default soak-out/)
#   GAME OPTIONS        how each battle is set up (default: --tank 0)
#
# Prints one line per battle (seed, resident memory and its change from the first battle,
# the final hash, whether each replay build reproduced it) and a verdict: memory after every
# battle at most 5 % above the first battle's, no error line, no sanitizer report, every replay
# equal. Memory below the first battle's is shown but is no fault: a sanitizer's allocator
# hands freed blocks back in batches, so its figure may fall by a few per cent. Exit status 0
# when all of that holds, 1 otherwise, 2 for bad options.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
replayBuilds=()
battles=20
seconds=600
seed=1
out="$root/soak-out"
game=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$(cd "$2" && pwd)"; shift 2 ;;
        --replay-build) replayBuilds+=("$(cd "$2" && pwd)"); shift 2 ;;
        --battles) battles="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --) shift; game=("$@"); break ;;
        *) echo "soak: unknown option '$1' (see the head of $0)" >&2; exit 2 ;;
    esac
done
if [ ${#game[@]} -eq 0 ]; then
    game=(--tank 0)
fi
if [ ${#replayBuilds[@]} -eq 0 ]; then
    replayBuilds=("$build")
fi
for b in "$build" "${replayBuilds[@]}"; do
    if [ ! -x "$b/app/tankbattle" ]; then
        echo "soak: no game at $b/app/tankbattle (build it first)" >&2
        exit 2
    fi
done
mkdir -p "$out"
rm -rf "$out/replays" "$out/prefs.json" "$out/assets"
# The game's data as it stands now: a checkout that moves on under a long run must not
# change the battles or their replays.
cp -r "$root/assets" "$out/assets"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export MESA_SHADER_CACHE_DISABLE=true
unset DISPLAY
# Sanitizer builds: leaks are reported at exit, any report ends the run with its status. A
# small quarantine of freed memory, so that resident memory shows what the game holds rather
# than the sanitizer's 256 MiB of freed blocks filling up.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

start=$(date +%s)
"$build/app/tankbattle" --headless --scene 02GameScene "${game[@]}" --seed "$seed" \
    --seconds "$seconds" --battles "$battles" --prefs "$out/prefs.json" --assets "$out/assets" \
    >"$out/battles.jsonl" 2>"$out/game.log" &
gamePid=$!

# Each battle's replay is checked as soon as the battle is over, while the next one plays.
: >"$out/replays.jsonl"
: >"$out/replay.log"
checked=0
check_new() {
    local total line file rb
    # Battle lines only (a spectator run ends with a summary line of its own).
    total=$(grep -c '"battle":' "$out/battles.jsonl" 2>/dev/null || true)
    total=${total:-0}
    while [ "$checked" -lt "$total" ]; do
        checked=$((checked + 1))
        line=$(grep '"battle":' "$out/battles.jsonl" | sed -n "${checked}p")
        file=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["replay"])' "$line")
        for rb in "${replayBuilds[@]}"; do
            "$rb/app/tankbattle" --replay "$file" --headless --assets "$out/assets" \
                2>>"$out/replay.log" |
                python3 -c 'import json, sys
lines = [json.loads(l) for l in sys.stdin if l.strip()]
lines = [l for l in lines if "hash" in l]
r = lines[-1] if lines else {"replay": sys.argv[2], "failed": True}
r["build"] = sys.argv[1]
print(json.dumps(r))' "$(basename "$rb")" "$file" >>"$out/replays.jsonl" || true
        done
    done
}
while kill -0 "$gamePid" 2>/dev/null; do
    check_new
    sleep 2
done
status=0
wait "$gamePid" || status=$?
played=$(($(date +%s) - start))
check_new
total=$(($(date +%s) - start))

python3 - "$out" "$status" "$battles" "$played" "$total" <<'PYEOF'
import json, re, sys
out, status, wanted, played, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
lines = [json.loads(l) for l in open(out + "/battles.jsonl") if '"battle":' in l]
replays, builds = {}, []
for l in open(out + "/replays.jsonl"):
    if l.strip():
        r = json.loads(l)
        replays[(r["replay"], r["build"])] = r
        if r["build"] not in builds:
            builds.append(r["build"])
log = open(out + "/game.log", errors="replace").read().splitlines()
log += open(out + "/replay.log", errors="replace").read().splitlines()
errors = [l for l in log if "[error]" in l or "[critical]" in l or "tankbattle: error" in l]
sanitizer = [l for l in log if re.search(r"ERROR: (Address|Leak)Sanitizer|runtime error:", l)]
first = lines[0]["rssKiB"] if lines else 0
worst = 0.0
lowest = 0.0
same = {b: 0 for b in builds}
print(f"{'battle':>6} {'seed':>6} {'rss MiB':>8} {'vs 1st':>7}  {'hash':16}  "
      + "  ".join(f"replay ({b})" for b in builds))
for l in lines:
    change = 100.0 * (l["rssKiB"] - first) / first if first else 0.0
    worst = max(worst, change)
    lowest = min(lowest, change)
    cells = []
    for b in builds:
        r = replays.get((l["replay"], b), {})
        ok = r.get("hash") == l["hash"]
        same[b] += ok
        cells.append("same" if ok else "DIFFERENT " + str(r.get("hash")))
    print(f"{l['battle']:>6} {l['seed']:>6} {l['rssKiB'] / 1024:8.1f} {change:+6.1f}%  "
          f"{l['hash']:16}  " + "  ".join(cells))
print(f"battles {len(lines)}/{wanted}, game exit {status}, played in {played} s, "
      f"with replays {total} s")
print(f"resident memory: first {first / 1024:.1f} MiB, largest growth {worst:+.1f} % (limit +5 %), "
      f"lowest {lowest:+.1f} %")
print("replays equal: " + ", ".join(f"{same[b]}/{len(lines)} ({b})" for b in builds)
      + f"; error lines: {len(errors)}; sanitizer reports: {len(sanitizer)}")
for l in sorted(set(errors))[:10]:
    print("  error:", l, f"(x{errors.count(l)})")
for l in sanitizer[:5]:
    print("  sanitizer:", l)
good = (status == 0 and len(lines) == wanted and worst <= 5.0 and not errors and not sanitizer
        and all(same[b] == len(lines) for b in builds))
print("soak: " + ("PASSED" if good else "FAILED"))
sys.exit(0 if good else 1)
PYEOF
