#!/usr/bin/env python3
"""Writes the battle's touch controls and sight widgets into the battle HUD template.

    python3 tools/generate_touch_controls.py            # rewrite assets/templates/BattleHud.json
    python3 tools/generate_touch_controls.py --check    # exit 1 if the committed HUD differs

The controls are laid out here for two thumbs on the 1920 x 1080 reference screen (the HUD's
canvas scales them to any window): the steering wheel, the arrow buttons and the scope's
left fire button under the left thumb; the pedals, the right fire button, the lock and the
camera buttons under the right one; the look panel behind everything on the right; the zoom
slider at the bottom centre. Every touch target is at least MIN_TARGET reference units
across, 9 mm on a 6-inch phone of 16:9 or 20:9. Only the nodes named in OWNED and the input
hub's fields are written; the rest of the HUD is left exactly as it is.
"""

import argparse
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HUD = ROOT / "assets" / "templates" / "BattleHud.json"

# 9 mm on the smallest screen the HUD is laid out for (a 6-inch 20:9 phone: 139 units).
MIN_TARGET = 150
OWNED = ["Mask", "Reticle", "TouchControls", "Lock", "CameraReset", "CameraSwitch", "ViewZoom"]

# Colours.
PAD = [0.08, 0.1, 0.12, 0.62]
PAD_EDGE = [0.85, 0.68, 0.3, 0.9]
WHEEL_RIM = [0.1, 0.11, 0.13, 0.85]
WHEEL_SPOKE = [0.18, 0.2, 0.23, 0.85]
MARK = [0.95, 0.62, 0.2, 1]
SIGHT = [1, 0.78, 0.35, 0.95]
MASK = [0.02, 0.025, 0.03, 0.92]
WHITE = [1, 1, 1, 1]

# The steering response: the wheel's value is multiplied by this curve at its size, so small
# turns steer gently and a full turn steers fully. Keys: time, value, in- and out-tangent.
STEER_CURVE = [[0.0, 0.45, 0.55, 0.55], [1.0, 1.0, 0.55, 0.55]]

# The scope's field of view on the zoom slider, degrees: the widest is where it opens.
ZOOM_RANGE = (4.0, 20.0)


def r4(v):
    if isinstance(v, float):
        v = round(v, 4)
        return 0 if v == 0 else (int(v) if v == int(v) else v)
    if isinstance(v, list):
        return [r4(x) for x in v]
    return v


def rect(anchor, position, size, pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "UiRect", "anchorMin": r4(list(anchor)),
            "anchorMax": r4(list(anchor_max if anchor_max is not None else anchor)),
            "pivot": r4(list(pivot)), "anchoredPosition": r4(list(position)),
            "sizeDelta": r4(list(size))}


def image(color, hit=False):
    return {"type": "Image", "color": color, "raycastTarget": hit}


def text(value, size, color=WHITE, bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": 4,
            "bold": bold, "raycastTarget": False, "wrap": False}


def node(name, components, children=None, active=None, rotation=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if rotation is not None:
        n["rotation"] = r4([float(x) for x in rotation])
    n["components"] = components
    if children:
        n["children"] = children
    return n


def fill(name, color, inset=0):
    """A child filling its parent, `inset` units in from every edge."""
    return node(name, [rect((0, 0), (0, 0), (-2 * inset, -2 * inset), anchor_max=(1, 1)),
                       image(color)])


def label(name, value, size, position=(0, 0), color=WHITE, bold=True):
    return node(name, [rect((0.5, 0.5), position, (200, size + 12)),
                       text(value, size, color, bold)])


def pad(name, anchor, position, size, behaviour, caption, hint, active=None):
    """A button: its tinted face, an edge line at the bottom and a caption."""
    components = [rect(anchor, position, size), image(PAD, hit=True),
                  {"type": "Button", "highlightedColor": [1.1, 1.05, 1, 1]}]
    if behaviour:
        components.append({"type": behaviour})
    children = [
        node("Edge", [rect((0, 0), (0, 0), (0, 4), pivot=(0.5, 0), anchor_max=(1, 0)),
                      image(PAD_EDGE)]),
        label("Label", caption, 44, (0, 12)),
        label("Key", hint, 20, (0, -34), [1, 0.85, 0.7, 1], bold=False),
    ]
    return node(name, components, children, active=active)


def fire_left():
    """The scope's second fire button, like the right one, with its cool-down fill."""
    return node("FireLeft", [rect((0, 0), (300, 670), (190, 190)),
                             image([0.42, 0.1, 0.06, 0.88], hit=True),
                             {"type": "Button", "highlightedColor": [1.1, 1.05, 1, 1]}], [
        fill("Ring", [0.9, 0.35, 0.2, 0.5], 7),
        fill("Inner", [0.55, 0.14, 0.08, 1], 11),
        label("Label", "FIRE", 40, (0, 0)),
        node("ColdImage", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                           {"type": "Image", "color": [0, 0, 0, 0.62], "raycastTarget": False,
                            "imageType": 1, "fillMethod": 2, "fillOrigin": 2, "fillAmount": 0,
                            "fillClockwise": False}]),
    ], active=False)


def steering_wheel():
    """A wheel of bars: a rim of sixteen, three spokes, a hub and a mark at the top; the
    whole square turns with the wheel and takes the finger."""
    radius, size = 196, 440
    parts = []
    for k in range(16):
        a = k * 22.5
        x, y = radius * math.cos(math.radians(a)), radius * math.sin(math.radians(a))
        parts.append(node(f"Rim{k:02d}", [rect((0.5, 0.5), (x, y), (84, 34)),
                                           image(WHEEL_RIM)], rotation=(0, 0, a + 90)))
    for k, a in enumerate((0, 180, 270)):
        x, y = 95 * math.cos(math.radians(a)), 95 * math.sin(math.radians(a))
        parts.append(node(f"Spoke{k}", [rect((0.5, 0.5), (x, y), (170, 30)),
                                        image(WHEEL_SPOKE)], rotation=(0, 0, a)))
    parts.append(node("Hub", [rect((0.5, 0.5), (0, 0), (96, 96)), image(WHEEL_SPOKE)],
                      rotation=(0, 0, 45)))
    parts.append(node("Mark", [rect((0.5, 0.5), (0, radius), (18, 40)), image(MARK)]))
    return node("SteeringWheel", [
        rect((0, 0), (300, 290), (size, size)), image([0, 0, 0, 0], hit=True),
        {"type": "EventTrigger"},
        {"type": "SteeringWheel", "maxSteeringAngle": 180.0, "wheelReleasedSpeed": 240.0},
    ], parts)


def touch_controls():
    """What only touch play shows: the look panel first (under the rest), the wheel, the
    arrows, the pedals and the scope's left fire button."""
    look = node("TouchPanel", [rect((0.36, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                               image([0, 0, 0, 0], hit=True), {"type": "EventTrigger"},
                               {"type": "TouchPanel"}])
    right = (1, 0)
    return node("TouchControls", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))], [
        look,
        steering_wheel(),
        pad("LeftArrow", (0, 0), (95, 650), (170, 170), "LeftButton", "\u25c0", "LEFT"),
        pad("RightArrow", (0, 0), (505, 650), (170, 170), "RightButton", "\u25b6", "RIGHT"),
        fire_left(),
        pad("Accelerator", right, (-110, 265), (180, 330), "AcceleratorButton", "\u25b2",
            "GAS"),
        pad("Brake", right, (-310, 195), (180, 190), "BrakeButton", "\u25bc", "BRAKE"),
    ], active=False)


def sight_mask():
    """The scope's mask: dark all round a window of 760 units with cut corners."""
    half = 380
    parts = [
        node("Top", [rect((0, 0.5), (0, 0), (0, -half), pivot=(0.5, 1), anchor_max=(1, 1)),
                     image(MASK)]),
        node("Bottom", [rect((0, 0), (0, 0), (0, -half), pivot=(0.5, 0), anchor_max=(1, 0.5)),
                        image(MASK)]),
        node("Left", [rect((0, 0.5), (0, 0), (-half, 2 * half), pivot=(0, 0.5),
                           anchor_max=(0.5, 0.5)), image(MASK)]),
        node("Right", [rect((0.5, 0.5), (0, 0), (-half, 2 * half), pivot=(1, 0.5),
                            anchor_max=(1, 0.5)), image(MASK)]),
    ]
    for k, (sx, sy) in enumerate(((-1, 1), (1, 1), (1, -1), (-1, -1))):
        parts.append(node(f"Corner{k}", [rect((0.5, 0.5), (sx * half, sy * half), (300, 300)),
                                         image(MASK)], rotation=(0, 0, 45)))
    return node("Mask", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))], parts, active=False)


def sight_reticle():
    """The scope's reticle: a broken cross and range marks under the centre."""
    line = 3
    parts = [
        node("LeftBar", [rect((0.5, 0.5), (-200, 0), (300, line)), image(SIGHT)]),
        node("RightBar", [rect((0.5, 0.5), (200, 0), (300, line)), image(SIGHT)]),
        node("DownBar", [rect((0.5, 0.5), (0, -210), (line, 300)), image(SIGHT)]),
        node("UpBar", [rect((0.5, 0.5), (0, 200), (line, 160)), image(SIGHT)]),
    ]
    for k in range(1, 4):
        parts.append(node(f"Mark{k}", [rect((0.5, 0.5), (0, -22 * k - 8), (56 - 10 * k, 2)),
                                       image(SIGHT)]))
    return node("Reticle", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))], parts,
                active=False)


def view_zoom():
    """The scope's zoom slider across the bottom centre: the field of view, widest on the
    left, where the scope opens."""
    low, high = ZOOM_RANGE
    return node("ViewZoom", [
        rect((0.5, 0), (0, 95), (420, 150)), image([0, 0, 0, 0], hit=True),
        {"type": "Slider", "direction": 1, "minValue": low, "maxValue": high, "value": high,
         "fillRect": {"ref": "ViewZoom/Track/Fill"},
         "handleRect": {"ref": "ViewZoom/Track/Handle"}},
    ], [
        node("Track", [rect((0, 0.5), (0, 0), (-120, 14), anchor_max=(1, 0.5)),
                       image([0.08, 0.1, 0.12, 0.7])], [
            node("Fill", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                          image([0.85, 0.68, 0.3, 0.8])]),
            node("Handle", [rect((0, 0), (0, 0), (44, 96), anchor_max=(0, 1)),
                            image([0.95, 0.9, 0.8, 0.95])]),
        ]),
        label("Wide", "\u2212", 40, (-185, 0)),
        label("Near", "+", 40, (185, 0)),
    ], active=False)


def camera_buttons():
    right = (1, 0)
    return [
        pad("Lock", right, (-560, 400), (170, 170), None, "LOCK", "TARGET"),
        pad("CameraReset", right, (-300, 705), (170, 160), "CameraReset", "\u21ba", "VIEW"),
        pad("CameraSwitch", right, (-110, 705), (170, 160), "CameraSwitch", "\u25ce", "SCOPE"),
        view_zoom(),
    ]


def hub_fields(hub):
    """The input hub's references to its widgets and its response curve."""
    hub.update({
        "steeringWheel": {"ref": "TouchControls/SteeringWheel"},
        "touchPanel": {"ref": "TouchControls/TouchPanel"},
        "viewZoom": {"ref": "ViewZoom"},
        "fireButtonLeft": {"ref": "TouchControls/FireLeft"},
        "fireButtonRight": {"ref": "FireRight"},
        "lockButton": {"ref": "Lock"},
        "center": {"ref": "Center"},
        "frontSight": {"ref": "FrontSight"},
        "reticle": {"ref": "Reticle"},
        "cameraReset": {"ref": "CameraReset"},
        "mask": {"ref": "Mask"},
        "acceleratorButton": {"ref": "TouchControls/Accelerator"},
        "brakeButton": {"ref": "TouchControls/Brake"},
        "leftButton": {"ref": "TouchControls/LeftArrow"},
        "rightButton": {"ref": "TouchControls/RightArrow"},
        "animCurve": STEER_CURVE,
    })


def targets(tree):
    """Every touch target: (name, width, height) in reference units."""
    found = []

    def walk(n):
        comps = n.get("components", [])
        types = {c["type"] for c in comps}
        hit = any(c["type"] == "Image" and c.get("raycastTarget") for c in comps)
        if hit and types & {"Button", "Slider", "SteeringWheel"}:
            r = next(c for c in comps if c["type"] == "UiRect")
            found.append((n["name"], r["sizeDelta"][0], r["sizeDelta"][1]))
        for c in n.get("children", []):
            walk(c)

    walk(tree)
    return found


def dump(n, indent=0):
    """The HUD's own layout: one node per block, each component on a line."""
    pad_ = " " * indent
    lines = []
    for key, value in n.items():
        if key == "components":
            comps = (",\n" + pad_ + "   ").join(json.dumps(c, ensure_ascii=False) for c in value)
            lines.append(f'{pad_} "components": [{comps}]')
        elif key == "children":
            kids = ",\n".join(dump(c, indent + 2) for c in value)
            lines.append(f'{pad_} "children": [\n{kids}\n{pad_} ]')
        else:
            lines.append(f"{pad_} {json.dumps(key, ensure_ascii=False)}: "
                         f"{json.dumps(value, ensure_ascii=False)}")
    return pad_ + "{\n" + ",\n".join(lines) + "\n" + pad_ + "}"


def build(hud):
    """The HUD with this script's nodes in place: the mask and the reticle under everything,
    the touch controls just before the right fire button (so that it lies over the look
    panel), the lock, camera buttons and zoom slider just after it."""
    children = [c for c in hud["children"] if c["name"] not in OWNED]
    names = [c["name"] for c in children]
    if "FireRight" not in names:
        raise SystemExit("BattleHud.json has no FireRight button to place the controls by")
    at = names.index("FireRight")
    fire = children[at]
    # The right thumb's fire button, above the pedals.
    for c in fire["components"]:
        if c["type"] == "UiRect":
            c.update(rect((1, 0), (-310, 470), (220, 220)))
    children = ([sight_mask(), sight_reticle()] + children[:at] + [touch_controls(), fire] +
                camera_buttons() + children[at + 1:])
    hud["children"] = children
    for c in hud["components"]:
        if c["type"] == "MobileInput":
            hub_fields(c)
    mine = {"FireRight", *OWNED}
    small = [t for c in children if c["name"] in mine for t in targets(c)
             if min(t[1], t[2]) < MIN_TARGET]
    if small:
        raise SystemExit(f"touch targets under {MIN_TARGET} units: {small}")
    return hud


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed HUD instead of writing")
    args = parser.parse_args()
    current = HUD.read_text(encoding="utf-8")
    text = dump(build(json.loads(current))) + "\n"
    if args.check:
        if text != current:
            print("BattleHud.json differs from the touch-control layout; re-run: "
                  "python3 tools/generate_touch_controls.py", file=sys.stderr)
            return 1
        return 0
    HUD.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
