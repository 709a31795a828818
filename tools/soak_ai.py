#!/usr/bin/env python3
"""Soaks the enemy AI: seeded spectator battles of the real battle scene, each run twice.

    python3 tools/soak_ai.py                       # 20 battles of 10 minutes, 8 at a time
    python3 tools/soak_ai.py --battles 4 --seconds 120 --jobs 4 --first-seed 100

Each battle is `tankbattle --headless --scene 02GameScene --spectate --seconds S --seed N`
(the player's tank standing still, nine enemy tanks), run twice with the same seed. The
table gives per battle the kills, shots fired, shots that ended on a tank, the longest time
any tank stayed stuck on one spot (and where), the tanks that left the map, and whether
both runs ended the same (same figures, same digest of the final poses). The exit code is 1
when a tank stayed stuck longer than --stuck-limit seconds, a tank left the map or a seed
did not repeat; 2 when a run failed. Not part of the tests: a full soak takes minutes.
The navigation-mesh cache goes to a temporary folder unless TANKBATTLE_CACHE is set.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def run_battle(binary, seed, seconds, env):
    """One spectator battle; its summary line as a dict."""
    command = [str(binary), "--headless", "--scene", "02GameScene", "--spectate",
               "--seconds", str(seconds), "--seed", str(seed)]
    result = subprocess.run(command, capture_output=True, text=True, env=env, check=False)
    lines = [line for line in result.stdout.splitlines() if line.startswith("{")]
    if result.returncode != 0 or not lines:
        raise RuntimeError(f"seed {seed}: exit {result.returncode}: {result.stderr.strip()}")
    return json.loads(lines[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=str(ROOT / "build" / "app" / "tankbattle"))
    parser.add_argument("--battles", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=600.0)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--stuck-limit", type=float, default=10.0)
    parser.add_argument("--json", help="also write every summary to this file")
    args = parser.parse_args()

    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ALSOFT_DRIVERS="null")
    env.pop("DISPLAY", None)
    cache = None
    if not env.get("TANKBATTLE_CACHE"):
        cache = tempfile.TemporaryDirectory(prefix="tb-soak-cache-")
        env["TANKBATTLE_CACHE"] = cache.name
    seeds = list(range(args.first_seed, args.first_seed + args.battles))
    # The first run of each seed builds nothing: the mesh is cached before the pool starts.
    run_battle(args.binary, seeds[0], 1.0, env)
    jobs = [(seed, attempt) for seed in seeds for attempt in (0, 1)]
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_battle, args.binary, seed, args.seconds, env): (seed, attempt)
                   for seed, attempt in jobs}
        try:
            for future in concurrent.futures.as_completed(futures):
                results[futures[future]] = future.result()
        except RuntimeError as error:
            print(f"soak: {error}", file=sys.stderr)
            return 2

    header = (f"{'seed':>5} {'kills':>5} {'shots':>5} {'hits':>5} {'stuck s':>8} "
              f"{'where (tank, state, x z)':<38} {'left':>4} {'same':>5}")
    print(header)
    print("-" * len(header))
    failed = False
    summaries = []
    for seed in seeds:
        first, second = results[(seed, 0)], results[(seed, 1)]
        same = first == second
        where = ""
        stays = sorted(first.get("stuck", []), key=lambda s: -s["seconds"])
        if stays:
            s = stays[0]
            where = f"{s['tank']}, {s['state']}, {s['at'][0]:.0f} {s['at'][1]:.0f}"
        print(f"{seed:>5} {first['kills']:>5} {first['shots']:>5} {first['hits']:>5} "
              f"{first['longestStuck']:>8.2f} {where:<38} {first['leftMap']:>4} "
              f"{'yes' if same else 'NO':>5}")
        failed |= (first["longestStuck"] > args.stuck_limit or first["leftMap"] > 0 or not same)
        summaries.append(first)
    total = {key: sum(s[key] for s in summaries) for key in ("kills", "shots", "hits", "leftMap")}
    print("-" * len(header))
    print(f"{'all':>5} {total['kills']:>5} {total['shots']:>5} {total['hits']:>5} "
          f"{max(s['longestStuck'] for s in summaries):>8.2f} {'':<38} {total['leftMap']:>4}")
    over = sum(1 for s in summaries if s["longestStuck"] > args.stuck_limit)
    print(f"battles with a tank stuck over {args.stuck_limit:g} s: {over} of {len(summaries)}; "
          f"seeds that repeated: {sum(results[(s, 0)] == results[(s, 1)] for s in seeds)} "
          f"of {len(seeds)}")
    if args.json:
        Path(args.json).write_text(json.dumps(summaries, indent=1) + "\n", encoding="utf-8")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
