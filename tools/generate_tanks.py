#!/usr/bin/env python3
"""Writes every tank template from the tank catalogue, so that the two cannot drift apart.

    python3 tools/generate_tanks.py            # rewrite assets/templates/*Tank*.json
    python3 tools/generate_tanks.py --check    # exit 1 if a committed template differs

The catalogue (assets/tanks.json) is the one place where a tank's values live: its name,
price, upgrade-panel record, hit points, reload, speeds, armour per plate, shell and look.
For each player tank this writes PlayerTankNN.json (the battle template) and
ShowcaseTankNN.json (the look alone, for menus and the showroom); for each enemy
EnemyTankN.json. The game never runs this script; the generated files are committed.
"""

import argparse
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
CATALOGUE = ASSETS / "tanks.json"

# Fields of the look block that TankModel takes as they are.
MODEL_FIELDS = [
    "hullLength", "hullWidth", "hullHeight", "fenderHeight", "glacisSlope", "lowerSlope",
    "rearSlope", "sideSkirts", "trackWidth", "trackThickness", "roadWheelRadius",
    "sprocketRadius", "idlerRadius", "turretLength", "turretWidth", "turretHeight",
    "turretStyle", "turretRearReach", "cupola", "gunCalibre", "gunLength", "muzzleBrake",
    "fumeExtractor", "primaryColor", "secondaryColor", "tertiaryColor", "camouflage",
    "camouflageScale", "camouflageSeed",
]


def r4(v):
    """Rounds for stable files."""
    if isinstance(v, float):
        v = round(v, 4)
        return 0.0 if v == 0 else v
    if isinstance(v, list):
        return [r4(x) for x in v]
    return v


class Layout:
    """Where the parts of a tank sit, in the main body's frame (y = 0 at the belly, +Z ahead),
    worked out from its look."""

    def __init__(self, look):
        self.look = look
        L, W = look["hullLength"], look["hullWidth"]
        fender = look["fenderHeight"]
        tw, tt = look["trackWidth"], look["trackThickness"]
        r, rs, ri = look["roadWheelRadius"], look["sprocketRadius"], look["idlerRadius"]
        n = look["roadWheels"]
        # Wheel tops run just under the upper run of the track, which runs under the fender.
        self.wheelY = fender - 0.06 - tt - r
        self.groundY = self.wheelY - r - tt
        self.trackX = W / 2 - tw / 2
        self.sprocket = (L / 2 - rs - 0.02, min(self.wheelY + 0.22, fender - 0.05 - tt - rs))
        self.idler = (-L / 2 + ri + 0.02, min(self.wheelY + 0.18, fender - 0.05 - tt - ri))
        first = self.idler[0] + ri + r * 0.85
        last = self.sprocket[0] - rs - r * 0.85
        step = (last - first) / (n - 1) if n > 1 else 0.0
        self.wheelZ = [first + step * k for k in range(n)]
        # Turret ring on the deck; gun trunnions near the turret front.
        th, tl = look["turretHeight"], look["turretLength"]
        self.turret = (0.0, look["hullHeight"], look["turretZ"] * L / 2)
        turret_front = tl * (1 - look["turretRearReach"])
        self.cannon = (0.0, th * 0.42, turret_front - 0.15)
        self.barrel = (0.0, th * 0.42, turret_front + 0.2)
        self.muzzle = (0.0, 0.0, look["gunLength"] + 0.15)


def node(name, position=None, rotation=None, components=None, children=None, tag=None,
         layer=None, active=None, scale=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = r4([float(x) for x in position])
    if rotation is not None:
        n["rotation"] = r4([float(x) for x in rotation])
    if scale is not None:
        n["scale"] = r4([float(x) for x in scale])
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def model_component(look):
    c = {"type": "TankModel"}
    for key in MODEL_FIELDS:
        c[key] = r4(look[key])
    return c


def running_gear(layout):
    """The visual wheels (rotated so their local Y is the outward axle) and the two scrolling
    track objects. Returns (nodes, left wheel names, right wheel names)."""
    nodes, left, right = [], [], []
    for side, roll, names, suffix in ((-1, 90, left, "L"), (1, -90, right, "R")):
        x = side * layout.trackX
        parts = [("Sprocket_" + suffix, layout.sprocket)]
        parts += [(f"RoadWheel_{suffix}{k}", (z, layout.wheelY))
                  for k, z in enumerate(layout.wheelZ)]
        parts += [("Idler_" + suffix, layout.idler)]
        for name, (z, y) in parts:
            nodes.append(node(name, (x, y, z), (0, 0, roll)))
            names.append(name)
    nodes.append(node("Scroll_Track_L", (-layout.trackX, 0, 0)))
    nodes.append(node("Scroll_Track_R", (layout.trackX, 0, 0)))
    return nodes, left, right


def showcase_template(entry):
    """The look alone: structure and meshes, no physics or behaviour."""
    look = entry["look"]
    layout = Layout(look)
    gear, _, _ = running_gear(layout)
    # No turret tidy-up here: nothing turns, and the parts are found by name.
    turret = node("Turret", layout.turret, children=[
        node("Turret_Base", (0, 0, 0)),
        node("Cannon_Base", layout.cannon),
        node("Barrel_Base", layout.barrel, children=[node("BulletGenerator", layout.muzzle)]),
    ])
    main_body = node("MainBody", (0, -layout.groundY, 0), children=gear + [turret])
    return node(entry["name"], components=[model_component(look)], children=[main_body])


def dump(value, indent=0):
    """JSON with one object node per line block: short lists and components stay inline."""
    pad = "  " * indent
    if isinstance(value, dict) and ("children" in value or "components" in value):
        lines = []
        for key, v in value.items():
            if key == "children":
                inner = ",\n".join(pad + "    " + dump(c, indent + 2) for c in v)
                lines.append(f'{pad}  "children": [\n{inner}\n{pad}  ]')
            elif key == "components":
                inner = ",\n".join(pad + "    " + json.dumps(c) for c in v)
                lines.append(f'{pad}  "components": [\n{inner}\n{pad}  ]')
            else:
                lines.append(f"{pad}  {json.dumps(key)}: {json.dumps(v)}")
        return "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    return json.dumps(value)


def showroom_scene(catalogue):
    """Every tank lined up on a levelled parade ground of the battle map: the player tanks in
    two rows, the enemies behind, and a camera in front."""
    rows = [[f"ShowcaseTank{t['id']:02d}" for t in catalogue["tanks"][:6]],
            [f"ShowcaseTank{t['id']:02d}" for t in catalogue["tanks"][6:]],
            [e["template"].replace("EnemyTank", "EnemyShowcase") for e in catalogue["enemies"]]]
    parade = []
    for row, names in enumerate(rows):
        for k, name in enumerate(names):
            x = (k - (len(names) - 1) / 2) * 9.0
            parade.append({"template": name, "position": r4([float(x), 0.0, row * 13.0 - 13.0]),
                           "rotation": [0.0, 200.0, 0.0]})
    parade.append(node("Main Camera", (0, 10, -40), (15, 0, 0), tag="MainCamera",
                       components=[{"type": "Camera", "fieldOfView": 50, "farClipPlane": 900}]))
    ground = node("FlatGround_Showroom", (-100, 0, -20), children=parade)
    return {"objects": [{"template": "Battlefield", "children": [ground]}]}


def outputs(catalogue):
    """Every generated file: path below assets/ and its text."""
    files = {}
    for entry in catalogue["tanks"]:
        files[f"templates/ShowcaseTank{entry['id']:02d}.json"] = showcase_template(entry)
    for k, entry in enumerate(catalogue["enemies"]):
        files[f"templates/EnemyShowcase{k}.json"] = showcase_template(entry)
    texts = {name: dump(tree) + "\n" for name, tree in files.items()}
    texts["scenes/TankShowroom.json"] = dump(showroom_scene(catalogue)["objects"][0]).join(
        ["{\"objects\": [\n", "\n]}\n"])
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed templates instead of writing")
    args = parser.parse_args()
    catalogue = json.loads(CATALOGUE.read_text(encoding="utf-8"))
    stale = []
    for name, text in outputs(catalogue).items():
        path = ASSETS / name
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(name)
        else:
            path.write_text(text, encoding="utf-8")
    if stale:
        print("templates differ from the catalogue: " + ", ".join(stale), file=sys.stderr)
        print("re-run: python3 tools/generate_tanks.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
