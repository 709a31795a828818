#!/usr/bin/env python3
"""Balances the enemy difficulty levels: headless batches of battles per level, one table.

    python3 tools/balance_ai.py                         # 50 battles of each kind per level
    python3 tools/balance_ai.py --battles 10 --seconds 120 --jobs 4 --levels Easy Hard

Two kinds of battle for each level ("Easy", "Normal", "Hard"), seeds 1..N:

* spectator: `tankbattle --headless --scene 02GameScene --spectate --difficulty L` (the
  player's tank standing still, nine enemies fighting it and each other); its summary line
  gives the enemies' kills, shots and shots that ended on a tank;
* scripted player: a scenario that plays the battle with tank --tank: every reload it lines
  the player's tank up behind the next living enemy (the battle manager's test aid
  "AimPlayerAt") and fires with the Space key a second later, while every other enemy is free
  to find and shoot it. Probes every quarter second follow the player's hit points and the
  enemies left. The battle is won when the last enemy dies (the log line "游戏胜利！"), lost
  when the player's tank dies, and undecided when the time runs out.

The table gives per level: the scripted player's win rate, the mean time it took to win
(time to kill all nine), the mean time the enemies took to kill the player, the hits the
player took per minute, and from the spectator battles the enemies' hit rate (shots that
ended on a tank), kills and shots per battle. Not part of the tests: a full run takes a
while. The navigation-mesh cache goes to a temporary folder unless TANKBATTLE_CACHE is set.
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
LEVELS = ["Easy", "Normal", "Hard"]
WIN = "游戏胜利！"
PROBE_STEP = 0.25


def run(command, env):
    result = subprocess.run(command, capture_output=True, text=True, env=env, check=False)
    lines = [line for line in result.stdout.splitlines() if line.startswith("{")]
    if result.returncode != 0 or not lines:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: "
                           f"{result.stderr.strip()[-400:]}")
    return [json.loads(line) for line in lines]


def spectator_battle(binary, level, seed, seconds, env):
    """One spectator battle's summary."""
    lines = run([str(binary), "--headless", "--scene", "02GameScene", "--spectate",
                 "--difficulty", level, "--seconds", str(seconds), "--seed", str(seed)], env)
    return lines[-1]


def scenario_text(level, seed, seconds, tank, reload, shots_per_line_up, pause):
    """The scripted player's battle: line up, fire a few times, line up again."""
    events = []
    at = 1.0
    cycle = reload + pause
    shot = 0
    while at + 1.2 < seconds:
        if shot % shots_per_line_up == 0:
            events.append({"at": round(at, 3), "component": "GameManager",
                           "call": "AimPlayerAt", "args": [1]})
        events.append({"at": round(at + 1.0, 3), "key": "space", "down": True})
        events.append({"at": round(at + 1.1, 3), "key": "space", "down": False})
        at += cycle
        shot += 1
    probes = []
    t = PROBE_STEP
    while t < seconds - 0.05:
        probes.append({"at": round(t, 3), "component": "ScoreManager", "fields": ["tankCount"]})
        probes.append({"at": round(t, 3), "component": "GameManager",
                       "fields": ["tankList.0.currentHP", "tankList.0.isAlive",
                                  "tankList.0.isPlayer"]})
        t += PROBE_STEP
    levelIndex = LEVELS.index(level)
    return json.dumps({"seed": seed, "scene": "02GameScene", "tank": tank,
                       "duration": seconds, "prefs": {"Difficulty": levelIndex},
                       "input": events, "probes": probes})


def scripted_battle(binary, level, seed, seconds, player, env, folder):
    """One scripted-player battle: outcome, its time, hits taken."""
    path = Path(folder) / f"scripted-{level}-{seed}.json"
    path.write_text(scenario_text(level, seed, seconds, *player), encoding="utf-8")
    try:
        lines = run([str(binary), "--scenario", str(path)], env)
    finally:
        path.unlink()
    won_at = None
    died_at = None
    hits = 0
    last_hp = None
    for line in lines:
        if line.get("log") == WIN and won_at is None:
            won_at = line.get("time")
        values = line.get("values", {})
        if "tankList.0.isPlayer" not in values or died_at is not None:
            continue
        # The registry lets go of a dead tank: then the first one is no longer the player's.
        if not values["tankList.0.isPlayer"] or not values["tankList.0.isAlive"]:
            died_at = line.get("at")
            continue
        hp = values["tankList.0.currentHP"]
        if last_hp is not None and hp < last_hp:
            hits += 1
        last_hp = hp
    outcome = "undecided"
    if won_at is not None and (died_at is None or won_at <= died_at):
        outcome = "won"
    elif died_at is not None:
        outcome = "lost"
    return {"outcome": outcome, "wonAt": won_at, "diedAt": died_at, "hits": hits,
            "seconds": died_at if died_at is not None else seconds}


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=str(ROOT / "build" / "app" / "tankbattle"))
    parser.add_argument("--battles", type=int, default=50, help="of each kind per level")
    parser.add_argument("--seconds", type=float, default=240.0,
                        help="length of each scripted-player battle")
    parser.add_argument("--spectator-seconds", type=float, default=120.0,
                        help="length of each spectator battle")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--tank", type=int, default=0, help="the scripted player's tank id")
    parser.add_argument("--shots-per-line-up", type=int, default=3,
                        help="shots the scripted player fires from one line-up")
    parser.add_argument("--pause", type=float, default=1.5,
                        help="seconds the scripted player waits past each reload")
    parser.add_argument("--levels", nargs="+", default=LEVELS, choices=LEVELS)
    parser.add_argument("--json", help="also write every battle's figures to this file")
    args = parser.parse_args()

    tanks = json.loads((ROOT / "assets" / "tanks.json").read_text(encoding="utf-8"))["tanks"]
    reload = next(t["reloadTime"] for t in tanks if t["id"] == args.tank)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ALSOFT_DRIVERS="null")
    env.pop("DISPLAY", None)
    cache = None
    if not env.get("TANKBATTLE_CACHE"):
        cache = tempfile.TemporaryDirectory(prefix="tb-balance-cache-")
        env["TANKBATTLE_CACHE"] = cache.name
    folder = tempfile.TemporaryDirectory(prefix="tb-balance-")
    seeds = list(range(args.first_seed, args.first_seed + args.battles))
    # The mesh is built once, before the pool starts.
    spectator_battle(args.binary, "Normal", seeds[0], 1.0, env)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {}
        for level in args.levels:
            for seed in seeds:
                futures[pool.submit(spectator_battle, args.binary, level, seed,
                                    args.spectator_seconds, env)] = ("spectator", level, seed)
                player = (args.tank, reload, args.shots_per_line_up, args.pause)
                futures[pool.submit(scripted_battle, args.binary, level, seed, args.seconds,
                                    player, env, folder.name)] = ("scripted", level, seed)
        try:
            for future in concurrent.futures.as_completed(futures):
                results[futures[future]] = future.result()
        except RuntimeError as error:
            print(f"balance: {error}", file=sys.stderr)
            return 2

    header = (f"{'level':<7} {'win %':>6} {'won':>4} {'lost':>4} {'undec':>5} "
              f"{'t win s':>8} {'t lost s':>8} {'hits/min':>8} | {'hit %':>6} "
              f"{'kills':>6} {'shots':>6}")
    print(f"{args.battles} battles of each kind per level, scripted {args.seconds:g} s, "
          f"spectator {args.spectator_seconds:g} s; "
          f"scripted player tank {args.tank} (reload {reload:g} s, a line-up every "
          f"{args.shots_per_line_up} shots, {args.pause:g} s past each reload)")
    print(header)
    print("-" * len(header))
    rows = {}
    for level in args.levels:
        scripted = [results[("scripted", level, s)] for s in seeds]
        spectator = [results[("spectator", level, s)] for s in seeds]
        won = [r for r in scripted if r["outcome"] == "won"]
        lost = [r for r in scripted if r["outcome"] == "lost"]
        minutes = sum(r["seconds"] for r in scripted) / 60.0
        shots = sum(r["shots"] for r in spectator)
        hits = sum(r["hits"] for r in spectator)
        row = {"winRate": len(won) / len(scripted), "won": len(won), "lost": len(lost),
               "undecided": len(scripted) - len(won) - len(lost),
               "timeToWin": mean([r["wonAt"] for r in won]),
               "timeToLose": mean([r["diedAt"] for r in lost]),
               "hitsTakenPerMinute": sum(r["hits"] for r in scripted) / minutes,
               "enemyHitRate": hits / shots if shots else float("nan"),
               "kills": sum(r["kills"] for r in spectator) / len(spectator),
               "shots": shots / len(spectator)}
        rows[level] = row
        print(f"{level:<7} {100 * row['winRate']:6.1f} {row['won']:4d} {row['lost']:4d} "
              f"{row['undecided']:5d} {row['timeToWin']:8.1f} {row['timeToLose']:8.1f} "
              f"{row['hitsTakenPerMinute']:8.2f} | {100 * row['enemyHitRate']:6.1f} "
              f"{row['kills']:6.2f} {row['shots']:6.1f}")
    if args.json:
        Path(args.json).write_text(json.dumps(
            {"rows": rows, "battles": {f"{k[0]}-{k[1]}-{k[2]}": v for k, v in results.items()}},
            indent=1), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
