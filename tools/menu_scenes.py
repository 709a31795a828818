#!/usr/bin/env python3
"""Writes the start menu scene and the in-battle menu template from one layout description.

    python3 tools/menu_scenes.py            # rewrites assets/scenes/01StartMenu.json and
                                            # assets/templates/GamingMenu.json

The game never runs this; the generated JSON is committed. Layouts use the 1920 x 1080
reference resolution (CanvasScaler, matching width and height half each); touch targets are
at least 140 units tall, 9 mm on a 6-inch phone held landscape.
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---- Palette ----

WHITE = [1, 1, 1, 1]
INK = [0.06, 0.07, 0.09, 1]
GOLD = [1.0, 0.80, 0.24, 1]
GOLD_DARK = [0.55, 0.33, 0.02, 1]
PANEL = [0.13, 0.16, 0.21, 0.96]
PANEL_EDGE = [1.0, 0.80, 0.30, 0.55]
ROW = [0.20, 0.24, 0.30, 0.95]
GREEN = [0.36, 0.80, 0.30, 1]
ORANGE = [1.0, 0.62, 0.14, 1]
BLUE = [0.25, 0.52, 0.92, 1]
SLATE = [0.30, 0.36, 0.45, 1]
RED = [0.88, 0.30, 0.26, 1]
MUTED = [0.78, 0.82, 0.88, 1]
SHADOW = [0, 0, 0, 0.55]
DARKEN = [0.62, 0.62, 0.62, 1]


# ---- Building blocks ----

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "UiRect", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max if anchor_max is not None else anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def node(name, components, children=None, active=True, **extra):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    n.update(extra)
    return n


def panel(color, radius, gradient=None, outline=0, outline_color=None, shadow=None,
          shadow_offset=(0, -8), blur=16, raycast=False):
    p = {"type": "Panel", "color": color, "cornerRadius": radius, "raycastTarget": raycast}
    if gradient:
        p["gradient"] = gradient
    if outline:
        p["outlineWidth"] = outline
        p["outlineColor"] = outline_color or [0, 0, 0, 1]
    if shadow:
        p["shadowColor"] = shadow
        p["shadowOffset"] = list(shadow_offset)
        p["shadowBlur"] = blur
    return p


def text(value, size, color=WHITE, bold=True, align=4, shadow=True, outline=None, best=None):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "bold": bold,
         "alignment": align, "raycastTarget": False, "wrap": False}
    if shadow:
        t["shadowColor"] = SHADOW
        t["shadowOffset"] = [0, -3]
    if outline:
        t["outlineColor"] = outline[0]
        t["outlineWidth"] = outline[1]
    if best:
        t["bestFit"] = True
        t["minSize"] = best[0]
        t["maxSize"] = best[1]
    return t


def icon(name, color=WHITE):
    return {"type": "Image", "sprite": "icon:" + name, "color": color, "preserveAspect": True,
            "raycastTarget": False}


def label(name, value, size, r, color=WHITE, align=4, **kw):
    return node(name, [r, text(value, size, color, align=align, **kw)])


def button_colors():
    return {"normalColor": WHITE, "highlightedColor": [1.06, 1.06, 1.06, 1],
            "pressedColor": [0.82, 0.82, 0.82, 1], "disabledColor": [0.55, 0.55, 0.58, 0.75],
            "pressedScale": 0.94}


def button(name, r, color, caption=None, caption_size=56, glyph=None, radius=None,
           extra=None, children=None, caption_name="Text", caption_color=WHITE,
           glyph_size=84, active=True, gradient=DARKEN, outline_color=None):
    """A pill button: gradient body with a drop shadow, optional icon and caption."""
    h = r["sizeDelta"][1]
    body = panel(color, radius if radius is not None else h / 2, gradient=gradient,
                 outline=3, outline_color=outline_color or [1, 1, 1, 0.22],
                 shadow=[0, 0, 0, 0.45], shadow_offset=(0, -7), blur=12, raycast=True)
    b = {"type": "Button"}
    b.update(button_colors())
    comps = [r, body, b, {"type": "ClickSound"}] + (extra or [])
    kids = []
    w = r["sizeDelta"][0]
    if glyph and caption:
        kids.append(node("Icon", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (h * 0.62, 0),
                                       (glyph_size, glyph_size)), icon(glyph)]))
        kids.append(node(caption_name, [rect((0, 0), (1, 1), (0.5, 0.5), (h * 0.42, 0),
                                             (-h * 0.95, 0)),
                                        text(caption, caption_size, caption_color,
                                             best=(24, caption_size))]))
    elif glyph:
        kids.append(node("Icon", [rect(size=(glyph_size, glyph_size)), icon(glyph)]))
    elif caption:
        kids.append(node(caption_name, [stretch(12), text(caption, caption_size, caption_color,
                                                          best=(24, caption_size))]))
    kids += children or []
    return node(name, comps, kids, active=active)


def actions(targets=(), messages=(), hide=(), show=()):
    a = {"type": "ButtonActions"}
    if targets:
        a["targets"] = [{"ref": t} for t in targets]
        a["messages"] = list(messages)
    if hide:
        a["hide"] = [{"ref": h} for h in hide]
    if show:
        a["show"] = [{"ref": s} for s in show]
    return a


def modal(name, size, title, children, extra=None, active=False, close_refs=None, y=0):
    """A centred panel over a dark backdrop that opens and closes with a pop."""
    w, h = size
    close = button("Close", rect((1, 1), (1, 1), (0.5, 0.5), (-22, -22), (144, 144)), RED,
                   glyph="close", glyph_size=62,
                   extra=[actions(targets=[close_refs], messages=["Close"])])
    card = node("Card", [rect(pos=(0, y), size=size),
                         panel(PANEL, 44, gradient=[0.72, 0.72, 0.78, 1], outline=4,
                               outline_color=PANEL_EDGE, shadow=[0, 0, 0, 0.65],
                               shadow_offset=(0, -16), blur=34, raycast=True)],
                [label("Title", title, 64, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -30),
                                                (w - 320, 90)), GOLD,
                       outline=([0.25, 0.15, 0.0, 1], 2.5))] + children + [close])
    comps = [stretch(), {"type": "Image", "color": [0.01, 0.02, 0.04, 0.62]},
             {"type": "PanelAnimation", "duration": 0.22, "closedScale": 0.82, "ease": 17}]
    return node(name, comps + (extra or []), [card], active=active)


# ---- The 3D stage ----

def mesh(name, kind, pos, scale, color, rot=(0, 0, 0), emission=None, shadows=True):
    r = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if emission:
        r["emission"] = emission
    if not shadows:
        r["castShadows"] = False
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [r]}


def look(position, target):
    """Euler angles (degrees) of a camera at `position` looking at `target`."""
    dx, dy, dz = (target[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


TITLE_EYE = (3.4, 3.4, -12.6)
TITLE_AIM = (-3.3, 0.9, 0)
SELECT_EYE = (5.6, 3.3, -10.2)
SELECT_AIM = (0, 0.7, 0)


def stage():
    objects = [
        mesh("Ground", "plane", (0, 0, 0), (80, 1, 80), [0.40, 0.44, 0.31, 1], shadows=False),
        mesh("Apron", "cylinder", (0, 0.005, 0), (16, 0.005, 16), [0.33, 0.34, 0.31, 1],
             shadows=False),
        mesh("PlatformRim", "cylinder", (0, 0.09, 0), (9.3, 0.09, 9.3), [0.95, 0.70, 0.28, 1],
             emission=[0.22, 0.13, 0.02]),
        mesh("Platform", "cylinder", (0, 0.15, 0), (9.0, 0.15, 9.0), [0.20, 0.22, 0.25, 1]),
        mesh("PlatformTop", "cylinder", (0, 0.301, 0), (7.8, 0.002, 7.8),
             [0.27, 0.29, 0.33, 1], shadows=False),
    ]
    # A camp around the stage: crates, sandbags, barrels, fuel drums and trees.
    props = [
        ("Crate", "box", (-7.5, 0.6, 6.5), (1.2, 1.2, 1.2), [0.55, 0.40, 0.22, 1], (0, 20, 0)),
        ("Crate", "box", (-6.3, 0.45, 7.4), (0.9, 0.9, 0.9), [0.50, 0.36, 0.20, 1], (0, -15, 0)),
        ("Crate", "box", (-7.1, 1.55, 6.7), (0.8, 0.7, 0.8), [0.58, 0.43, 0.24, 1], (0, 40, 0)),
        ("Sandbags", "capsule", (6.5, 0.35, 7.5), (0.7, 1.7, 0.7), [0.62, 0.56, 0.40, 1],
         (0, 0, 90)),
        ("Sandbags", "capsule", (8.1, 0.35, 6.4), (0.7, 1.7, 0.7), [0.60, 0.54, 0.38, 1],
         (0, 60, 90)),
        ("Sandbags", "capsule", (7.2, 0.95, 7.0), (0.65, 1.5, 0.65), [0.64, 0.58, 0.42, 1],
         (0, 25, 90)),
        ("Barrel", "cylinder", (9.5, 0.6, 1.5), (0.8, 0.6, 0.8), [0.25, 0.35, 0.22, 1], (0, 0, 0)),
        ("Barrel", "cylinder", (10.3, 0.6, 2.4), (0.8, 0.6, 0.8), [0.60, 0.20, 0.16, 1], (0, 0, 0)),
        ("Barrel", "cylinder", (9.9, 0.4, 0.2), (0.8, 0.4, 0.8), [0.25, 0.35, 0.22, 1], (80, 30, 0)),
        ("Hangar", "box", (20, 3.5, 34), (16, 7, 11), [0.46, 0.50, 0.45, 1], (0, -25, 0)),
        ("HangarRoof", "cylinder", (20, 7.0, 34), (11, 8, 11), [0.36, 0.40, 0.36, 1],
         (90, -25, 0)),
        ("Tower", "box", (16, 4, 18), (2.2, 8, 2.2), [0.50, 0.45, 0.38, 1], (0, 20, 0)),
        ("TowerTop", "box", (16, 8.3, 18), (3.6, 1.2, 3.6), [0.40, 0.36, 0.30, 1], (0, 20, 0)),
    ]
    for i, (n, kind, pos, scale, color, rot) in enumerate(props):
        objects.append(mesh("%s%02d" % (n, i), kind, pos, scale, color, rot))
    trees = [(-20, 4, 1.0), (-24, -6, 1.3), (-22, 12, 1.1), (22, 2, 1.2), (25, 11, 0.9),
             (19, -9, 1.25), (-6, 26, 1.4), (8, 28, 1.2), (30, 24, 1.5), (-30, 22, 1.3),
             (-14, -20, 1.1), (14, -22, 1.2)]
    for i, (x, z, s) in enumerate(trees):
        objects.append(mesh("Trunk%02d" % i, "cylinder", (x, 1.2 * s, z), (0.5 * s, 1.2 * s, 0.5 * s),
                            [0.36, 0.26, 0.17, 1]))
        objects.append(mesh("Crown%02d" % i, "sphere", (x, 3.4 * s, z), (3.4 * s, 3.8 * s, 3.4 * s),
                            [0.24 + 0.03 * (i % 3), 0.40 + 0.02 * (i % 4), 0.20, 1]))
    hills = [(-70, 90, 70, 18), (10, 110, 90, 24), (90, 80, 70, 16), (-120, 20, 60, 14),
             (120, -10, 70, 15), (-40, -110, 80, 17), (60, -120, 80, 16)]
    # Domes: the lower halves of spheres would lie under the ground, drawn for nothing.
    for i, (x, z, r, h) in enumerate(hills):
        objects.append(mesh("Hill%02d" % i, "dome", (x, -h * 0.35, z), (2 * r, 2 * h, 2 * r),
                            [0.36, 0.44, 0.30, 1], shadows=False))
    return {"name": "Stage", "children": objects}


# ---- Start menu: title screen ----

def title_screen():
    logo = node("Logo", [rect((0, 1), (0, 1), (0, 1), (110, -70), (1000, 300))], [
        node("Badge", [rect((0, 1), (0, 1), (0, 1), (0, 0), (170, 170)),
                       panel(GOLD, 85, gradient=[0.7, 0.5, 0.2, 1], outline=5,
                             outline_color=[0.35, 0.22, 0.02, 1], shadow=SHADOW)],
             [node("Icon", [rect(size=(120, 120)), icon("tank", [0.25, 0.16, 0.02, 1])])]),
        label("Name", "TANK BATTLE", 132, rect((0, 1), (0, 1), (0, 1), (200, 6), (900, 150)),
              GOLD, align=3, outline=([0.28, 0.16, 0.0, 1], 4)),
        label("Tagline", "ARMORED WARFARE", 44, rect((0, 1), (0, 1), (0, 1), (208, -142),
                                                    (900, 60)), WHITE, align=3),
    ])
    play = button("Play", rect((0, 0.5), (0, 0.5), (0, 0.5), (110, -10), (560, 160)), GREEN,
                  "PLAY", 76, glyph="play", glyph_size=92, gradient=[0.55, 0.62, 0.5, 1],
                  extra=[actions(targets=["StartMenu", "TankSelect"],
                                 messages=["StartButtonClicked", "StartButtonClicked"],
                                 hide=["Canvas/StartMenu", "ShowcaseTank"],
                                 show=["Canvas/ChooseMenu"])])
    settings = button("Settings", rect((0, 0.5), (0, 0.5), (0, 0.5), (110, -200), (560, 140)),
                      SLATE, "SETTINGS", 50, glyph="gear", glyph_size=76,
                      extra=[actions(targets=["Canvas/SettingsPanel"], messages=["Open"])])
    exit_ = button("Exit", rect((0, 0.5), (0, 0.5), (0, 0.5), (110, -370), (560, 140)),
                   [0.42, 0.22, 0.22, 1], "EXIT", 50, glyph="power", glyph_size=70,
                   extra=[actions(targets=["StartMenu"], messages=["ExitButtonClicked"])])
    version = label("Version", "Version", 30,
                    rect((1, 0), (1, 0), (1, 0), (-40, 26), (600, 50)), [1, 1, 1, 0.7],
                    align=5)
    version["components"].append({"type": "VersionText"})
    hint = label("Hint", "Choose your tank, win battles, earn coins", 34,
                 rect((0, 0), (0, 0), (0, 0), (114, 40), (1000, 50)), MUTED, align=3)
    return node("StartMenu", [stretch()], [logo, play, settings, exit_, version, hint])


# ---- Start menu: tank selection ----

def choose_screen():
    home = button("Home", rect((0, 1), (0, 1), (0.5, 0.5), (110, -100), (140, 140)), SLATE,
                  glyph="home", glyph_size=76,
                  extra=[actions(targets=["StartMenu"], messages=["OnHomeButtonClick"])])
    garage = label("Garage", "GARAGE", 58, rect((0, 1), (0, 1), (0, 0.5), (210, -100),
                                               (500, 90)), WHITE, align=3)
    name = label("TankName", "", 100, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -52), (1100, 130)),
                 WHITE, outline=([0.05, 0.06, 0.08, 1], 4), best=(48, 100))
    number = node("Number", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -184), (210, 56)),
                             panel([0, 0, 0, 0.45], 28)],
                  [node("Text", [stretch(), text("", 34, MUTED), {"type": "TankNumber",
                                                                   "tankSelect": {"ref": "TankSelect"}}])])
    prev = button("Previous", rect((0, 0.5), (0, 0.5), (0.5, 0.5), (130, 40), (150, 150)),
                  [0.10, 0.12, 0.16, 0.85], glyph="arrow_left", glyph_size=80, gradient=None,
                  extra=[actions(targets=["TankSelect"], messages=["PreTank"])])
    nxt = button("Next", rect((1, 0.5), (1, 0.5), (0.5, 0.5), (-130, 40), (150, 150)),
                 [0.10, 0.12, 0.16, 0.85], glyph="arrow_right", glyph_size=80, gradient=None,
                 extra=[actions(targets=["TankSelect"], messages=["NextTank"])])
    buy_bg = node("BuyBg", [rect((0.5, 0), (0.5, 0), (1, 0), (-16, 50), (380, 150)),
                            panel([0.06, 0.07, 0.1, 0.82], 75, outline=3,
                                  outline_color=[1, 0.8, 0.3, 0.45])], [
        node("Coin", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (80, 0), (92, 92)), icon("coin")]),
        node("Price", [rect((0, 0), (1, 1), (0.5, 0.5), (50, 0), (-120, 0)),
                       text("0", 70, GOLD, best=(30, 70))]),
        node("Lock", [rect((0.5, 1), (0.5, 1), (0.5, 0), (0, 10), (560, 50)),
                      {"type": "PurchaseHint", "buyButton": {"ref": "Canvas/ChooseMenu/BuyButton"}}],
             [node("Icon", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (30, 0), (44, 44)),
                            icon("lock", MUTED)]),
              node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (28, 0), (-60, 0)),
                            text("Buy the tank before it first", 30, MUTED, bold=False)])]),
    ])
    buy = button("BuyButton", rect((0.5, 0), (0.5, 0), (0, 0), (16, 46), (360, 158)), ORANGE,
                 "BUY", 70, glyph="cart", glyph_size=84, gradient=[0.75, 0.55, 0.35, 1],
                 extra=[actions(targets=["TankSelect"], messages=["BuyTank"])])
    start = button("StartButton", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 46), (620, 166)), GREEN,
                   "BATTLE!", 80, glyph="crosshair", glyph_size=96,
                   gradient=[0.55, 0.62, 0.5, 1],
                   extra=[actions(targets=["TankSelect"], messages=["StartGame"])])
    upgrade = button("Upgrade", rect((0, 0), (0, 0), (0, 0), (60, 50), (420, 150)), BLUE,
                     "UPGRADES", 42, glyph="upgrade", glyph_size=76,
                     extra=[actions(targets=["Canvas/ChooseMenu/PropertyPanel"],
                                    messages=["Open"])])
    mode = node("GameMode", [rect((1, 0), (1, 0), (1, 0), (-60, 50), (440, 150)),
                             panel([0.08, 0.10, 0.14, 0.85], 40, outline=3,
                                   outline_color=[1, 1, 1, 0.18], raycast=True),
                             dict({"type": "Toggle", "isOn": False,
                                   "graphic": {"ref": "Canvas/ChooseMenu/GameMode/Box/Check"}},
                                  **button_colors()),
                             {"type": "ToggleSound"}], [
        node("Box", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (80, 0), (96, 96)),
                     panel([0.02, 0.03, 0.05, 0.9], 22, outline=4, outline_color=GOLD)],
             [node("Check", [rect(size=(74, 74)), icon("check", GOLD)])]),
        node("Title", [rect((0, 0.5), (1, 0.5), (0, 0.5), (150, 22), (-170, 56)),
                       text("TRAINING", 44, WHITE, align=3)]),
        node("Sub", [rect((0, 0.5), (1, 0.5), (0, 0.5), (150, -30), (-170, 44)),
                     text("No enemy tanks", 30, MUTED, bold=False, align=3)]),
    ])
    coins = node("CoinBar", [rect((1, 1), (1, 1), (1, 0.5), (-40, -100), (580, 156)),
                             panel([0.05, 0.06, 0.09, 0.88], 65, outline=3,
                                   outline_color=[1, 0.8, 0.3, 0.5], shadow=SHADOW)], [
        node("Coin", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (76, 0), (104, 104)), icon("coin")]),
        node("Coins", [rect((0, 0), (1, 1), (0, 0.5), (140, 0), (-290, 0)),
                       text("0", 66, GOLD, align=3, best=(30, 66))]),
        button("AddCoins", rect((1, 0.5), (1, 0.5), (1, 0.5), (-6, 0), (144, 144)), GREEN,
               glyph="plus", glyph_size=70,
               extra=[actions(targets=["Canvas/ChooseMenu/ShopPanel"], messages=["Open"])]),
    ])
    return node("ChooseMenu", [stretch()],
                [home, garage, name, number, prev, nxt, buy_bg, buy, start, upgrade, mode,
                 property_panel(), shop_panel(), coins], active=False)


def upgrade_row(name, glyph, caption, index):
    y = 178 - index * 182
    p = "Canvas/ChooseMenu/PropertyPanel/Card/Upgrades/%s" % name
    segments = [node("Mark%d" % i, [rect((i / 5.0, 0), (i / 5.0, 1), (0.5, 0.5), (0, 0), (6, 0)),
                                    {"type": "Image", "color": [0.13, 0.16, 0.21, 1],
                                     "raycastTarget": False}]) for i in range(1, 5)]
    return node(name, [rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, y), (0, 170)),
                       panel(ROW, 30, gradient=[0.85, 0.85, 0.9, 1])], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (80, 0), (88, 88)), icon(glyph, GOLD)]),
        node("Caption", [rect((0, 0.5), (0, 0.5), (0, 0.5), (150, 38), (360, 56)),
                         text(caption, 38, MUTED, align=3, bold=False)]),
        node("Figure", [rect((0, 0.5), (0, 0.5), (0, 0.5), (150, -22), (360, 76)),
                        text("0", 64, WHITE, align=3)]),
        node("Level", [rect((0, 0.5), (0, 0.5), (0, 0.5), (410, 0), (240, 44)),
                       panel([0.05, 0.06, 0.08, 1], 12),
                       {"type": "Slider", "interactable": False, "minValue": 0, "maxValue": 5,
                        "wholeNumbers": True, "value": 0,
                        "fillRect": {"ref": p + "/Level/Fill"}}],
             [node("Fill", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0)),
                            panel(GOLD, 12, gradient=[0.8, 0.55, 0.2, 1])])] + segments),
        button("Upgrade", rect((1, 0.5), (1, 0.5), (1, 0.5), (-24, 0), (300, 140)), ORANGE,
               "0", 52, glyph="coin", glyph_size=70, gradient=[0.75, 0.55, 0.35, 1]),
    ])


def stat(name, glyph, caption, index):
    y = -60 - index * 118
    return node(name, [rect((0, 1), (1, 1), (0.5, 1), (0, y), (0, 104))], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (54, 0), (64, 64)), icon(glyph, GOLD)]),
        node("Caption", [rect((0, 0.5), (1, 0.5), (0, 0.5), (104, 24), (-110, 44)),
                         text(caption, 30, MUTED, align=3, bold=False)]),
        node("Value", [rect((0, 0.5), (1, 0.5), (0, 0.5), (104, -20), (-110, 56)),
                       text("", 46, WHITE, align=3, best=(24, 46))]),
    ])


def property_panel():
    base = "Canvas/ChooseMenu/PropertyPanel/Card/"
    stats = node("Stats", [rect((0, 0.5), (0, 0.5), (0, 0.5), (50, -20), (420, 560)),
                           panel([0.07, 0.09, 0.12, 0.8], 30)],
                 [stat("Hull", "shield", "Hull armour", 0),
                  stat("Turret", "shield", "Turret armour", 1),
                  stat("Damage", "shell", "Damage", 2),
                  stat("Penetration", "crosshair", "Penetration (mm)", 3)])
    ups = node("Upgrades", [rect((1, 0.5), (1, 0.5), (1, 0.5), (-50, -20), (1000, 560))],
               [upgrade_row("Hp", "heart", "Hit points", 0),
                upgrade_row("Reload", "reload", "Rate of fire", 1),
                upgrade_row("Engine", "bolt", "Engine power", 2)])
    footer = label("Note", "Each step raises the tank's figure in battle; level 5 is the top.",
                   30, rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 26), (1300, 44)), MUTED, bold=False)
    up = base + "Upgrades/"
    component = {"type": "PropertyPanel", "tankSelect": {"ref": "TankSelect"},
                 "titleText": {"ref": base + "Title"},
                 "hullArmorText": {"ref": base + "Stats/Hull/Value"},
                 "turretArmorText": {"ref": base + "Stats/Turret/Value"},
                 "damageText": {"ref": base + "Stats/Damage/Value"},
                 "penetrationText": {"ref": base + "Stats/Penetration/Value"},
                 "hpText": {"ref": up + "Hp/Figure"},
                 "rateOfFireText": {"ref": up + "Reload/Figure"},
                 "enginePowerText": {"ref": up + "Engine/Figure"},
                 "hpLevelSlider": {"ref": up + "Hp/Level"},
                 "reloadLevelSlider": {"ref": up + "Reload/Level"},
                 "engineLevelSlider": {"ref": up + "Engine/Level"},
                 "hpUpgradeButton": {"ref": up + "Hp/Upgrade"},
                 "reloadUpgradeButton": {"ref": up + "Reload/Upgrade"},
                 "engineUpgradeButton": {"ref": up + "Engine/Upgrade"}}
    return modal("PropertyPanel", (1560, 780), "", [stats, ups, footer], extra=[component],
                 close_refs="Canvas/ChooseMenu/PropertyPanel", y=-70)


def shop_panel():
    base = "Canvas/ChooseMenu/ShopPanel/Card/"
    offer = node("Offer", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -50), (1020, 580)),
                           panel([0.07, 0.09, 0.12, 0.8], 36)], [
        node("Glow", [rect((0.5, 1), (0.5, 1), (0.5, 0.5), (0, -125), (290, 290)),
                      panel([1.0, 0.78, 0.25, 0.22], 145)]),
        node("Coins", [rect((0.5, 1), (0.5, 1), (0.5, 0.5), (0, -125), (0, 0))], [
            node("C1", [rect(pos=(-68, -22), size=(140, 140)), icon("coin")]),
            node("C2", [rect(pos=(68, -22), size=(140, 140)), icon("coin")]),
            node("C3", [rect(pos=(0, 26), size=(160, 160)), icon("coin")]),
        ]),
        label("Amount", "+5000 COINS", 72, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -262),
                                               (900, 90)), GOLD,
              outline=([0.3, 0.18, 0.0, 1], 3)),
        label("Pitch", "Watch a short video to earn free coins", 36,
              rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -352), (900, 50)), MUTED, bold=False),
        button("VideoButton", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 34), (640, 146)), GREEN,
               "WATCH VIDEO", 56, glyph="video", glyph_size=84, gradient=[0.55, 0.62, 0.5, 1]),
    ])
    tip = node("Tip", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 40), (700, 110)),
                       text("", 96, GOLD, outline=([0.3, 0.18, 0.0, 1], 4))])
    component = {"type": "ShopPanel", "videoCoins": 5000,
                 "videosButton": {"ref": base + "Offer/VideoButton"},
                 "addCoinsText": {"ref": base + "Tip"}}
    return modal("ShopPanel", (1240, 800), "SHOP", [offer, tip], extra=[component],
                 close_refs="Canvas/ChooseMenu/ShopPanel", y=-70)


def toggle_row(path, name, glyph, index, state=True, top=140, height=160, spacing=175):
    y = top - index * spacing
    return node(name, [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, y), (820, height)),
                       panel(ROW, 34, gradient=[0.85, 0.85, 0.9, 1], raycast=True),
                       dict({"type": "Toggle", "isOn": state,
                             "graphic": {"ref": path + "/" + name + "/Box/Check"}},
                            **button_colors()),
                       {"type": "ToggleSound"}], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (84, 0), (90, 90)), icon(glyph, GOLD)]),
        node("Text", [rect((0, 0.5), (1, 0.5), (0, 0.5), (160, 0), (-320, 90)),
                      text("", 48, WHITE, align=3)]),
        node("Box", [rect((1, 0.5), (1, 0.5), (0.5, 0.5), (-90, 0), (104, 104)),
                     panel([0.02, 0.03, 0.05, 0.9], 24, outline=4, outline_color=GOLD)],
             [node("Check", [rect(size=(80, 80)), icon("check", GOLD)])]),
    ])


def choice_row(name, glyph, y):
    """A settings row that steps through choices when pressed: icon, caption and an arrow."""
    b = {"type": "Button"}
    b.update(button_colors())
    return node(name, [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, y), (820, 140)),
                       panel(ROW, 34, gradient=[0.85, 0.85, 0.9, 1], raycast=True), b,
                       {"type": "ClickSound"}], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (84, 0), (90, 90)), icon(glyph, GOLD)]),
        node("Text", [rect((0, 0.5), (1, 0.5), (0, 0.5), (160, 0), (-320, 90)),
                      text("", 48, WHITE, align=3)]),
        node("Box", [rect((1, 0.5), (1, 0.5), (0.5, 0.5), (-90, 0), (104, 104)),
                     panel([0.02, 0.03, 0.05, 0.9], 24, outline=4, outline_color=GOLD)],
             [node("Arrow", [rect(size=(60, 60)), icon("play", GOLD)])]),
    ])


def settings_panel():
    base = "Canvas/SettingsPanel/Card"
    rows = [toggle_row(base, name, glyph, i, top=265, height=140, spacing=145)
            for i, (name, glyph) in enumerate([("Quality", "quality"), ("FrameRate", "gauge"),
                                               ("Music", "music")])]
    # The enemies' skill: each press steps to the next level.
    rows.append(choice_row("Difficulty", "crosshair", 265 - 3 * 145))
    component = {"type": "SettingMenu", "qualityToggle": {"ref": base + "/Quality"},
                 "fpsToggle": {"ref": base + "/FrameRate"},
                 "musicToggle": {"ref": base + "/Music"},
                 "difficultyButton": {"ref": base + "/Difficulty"},
                 "controlsButton": {"ref": base + "/Controls"}}
    # The controls screen: layout, mirror, keys, look speeds, vibration.
    controls = button("Controls", rect(pos=(-212, -315), size=(396, 140)), BLUE, "CONTROLS", 46,
                      glyph="gear", glyph_size=70)
    # The newest recorded battle, shown in the replay viewer.
    last = button("LastBattle", rect(pos=(212, -315), size=(396, 140)), SLATE, "LAST BATTLE", 46,
                  glyph="video", glyph_size=70,
                  extra=[{"type": "ReplayLibrary", "label": {"ref": base + "/LastBattle/Text"}}])
    note = label("Note", "Settings are kept on this device", 30,
                 rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 14), (900, 44)), MUTED, bold=False)
    # Lowered a little so that the close button stays on a wide phone's screen.
    return modal("SettingsPanel", (1060, 920), "SETTINGS", rows + [controls, last, note],
                 extra=[component], close_refs="Canvas/SettingsPanel", y=-25)


def start_menu():
    canvas = node("Canvas", [{"type": "Canvas"},
                             {"type": "CanvasScaler", "referenceResolution": [1920, 1080],
                              "matchWidthOrHeight": 0.5}],
                  [title_screen(), choose_screen(), settings_panel()])
    # The scene fader: fades the menu in, and out again on the way to a battle.
    fader = node("Fader", [{"type": "Canvas", "sortOrder": 100},
                           {"type": "CanvasScaler", "referenceResolution": [1920, 1080],
                            "matchWidthOrHeight": 0.5},
                           {"type": "Scene_Open_CS", "Scene_Name": "02GameScene",
                            "Fade_Image": {"ref": "Fader/Veil"}}],
                 [node("Veil", [stretch(), {"type": "Image", "color": [0, 0, 0, 0],
                                            "raycastTarget": False}])])
    objects = [
        {"template": "GameRoot"},
        {"template": "PassID"},
        {"template": "SoundManager"},
        {"name": "TitleView", "position": list(TITLE_EYE), "rotation": look(TITLE_EYE, TITLE_AIM)},
        {"name": "SelectionView", "position": list(SELECT_EYE),
         "rotation": look(SELECT_EYE, SELECT_AIM)},
        {"name": "Main Camera", "tag": "MainCamera", "position": list(TITLE_EYE),
         "rotation": look(TITLE_EYE, TITLE_AIM),
         "components": [{"type": "Camera", "fieldOfView": 38, "farClipPlane": 400},
                        {"type": "AudioListener"},
                        {"type": "CameraRotate", "chooseMenu": {"ref": "Canvas/ChooseMenu"}},
                        {"type": "ShowcaseOrbit", "titleScreen": {"ref": "Canvas/StartMenu"},
                         "titleView": {"ref": "TitleView"},
                         "selectionView": {"ref": "SelectionView"},
                         "pivot": [0, 0, 0], "degreesPerSecond": 4}]},
        {"name": "Sun", "rotation": [38, -128, 0],
         "components": [{"type": "Light", "intensity": 1.15, "color": [1.0, 0.95, 0.86],
                         "shadows": True}]},
        stage(),
        {"name": "TankSelect", "position": [0, 0.3, 0], "rotation": [0, 205, 0],
         "components": [{"type": "TankSelect",
                         "totalCoinText": {"ref": "Canvas/ChooseMenu/CoinBar/Coins"},
                         "tankNameText": {"ref": "Canvas/ChooseMenu/TankName"},
                         "tankCostText": {"ref": "Canvas/ChooseMenu/BuyBg/Price"},
                         "gameModeToggle": {"ref": "Canvas/ChooseMenu/GameMode"},
                         "startButton": {"ref": "Canvas/ChooseMenu/StartButton"},
                         "buyBg": {"ref": "Canvas/ChooseMenu/BuyBg"},
                         "buyButton": {"ref": "Canvas/ChooseMenu/BuyButton"}},
                        {"type": "MenuTankList", "tankSelect": {"ref": "TankSelect"},
                         "catalogue": CATALOGUE}]},
        {"name": "TankSpawnPoint", "position": [0, 0.3, 0], "rotation": [0, 205, 0]},
        dict({"template": SHOWCASE, "name": "ShowcaseTank"},
             position=[0, 0.3, 0], rotation=[0, 205, 0]),
        {"name": "StartMenu",
         "components": [{"type": "StartMenu", "tankSpawnPoint": {"ref": "TankSpawnPoint"},
                         "startMenu": {"ref": "Canvas/StartMenu"},
                         "chooseMenu": {"ref": "Canvas/ChooseMenu"},
                         "tankSelect": {"ref": "TankSelect"},
                         "shop": {"ref": "Canvas/ChooseMenu/ShopPanel"},
                         "property": {"ref": "Canvas/ChooseMenu/PropertyPanel"},
                         "startMenuTigerTank": {"ref": "ShowcaseTank"}}]},
        {"name": "Menu Music",
         "components": [{"type": "AudioSource", "clip": MENU_CLIP, "loop": True,
                         "playOnAwake": False, "volume": 0.55},
                        {"type": "MenuMusic"}]},
        canvas,
        fader,
    ]
    return {"objects": objects}


# ---- The in-battle menu ----

def gaming_menu():
    base = "Menu/Card"
    rows = [toggle_row(base, "Quality", "quality", 0, height=140),
            toggle_row(base, "ShowFps", "gauge", 1, height=140),
            toggle_row(base, "Music", "music", 2, height=140)]
    # The controls screen and the touch layout editor.
    controls = button("Controls", rect(pos=(-212, -215), size=(396, 140)), BLUE, "CONTROLS", 46,
                      glyph="gear", glyph_size=70)
    layout = button("TouchLayout", rect(pos=(212, -215), size=(396, 140)), BLUE, "LAYOUT", 46,
                    glyph="quality", glyph_size=70)
    back = button("Return", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 30), (620, 150)), ORANGE,
                  "MAIN MENU", 56, glyph="home", glyph_size=80, gradient=[0.75, 0.55, 0.35, 1])
    hint = label("Hint", "Esc closes this menu", 32,
                 rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -118), (800, 44)), MUTED, bold=False)
    card = node("Card", [rect(size=(1060, 980)),
                         panel(PANEL, 44, gradient=[0.72, 0.72, 0.78, 1], outline=4,
                               outline_color=PANEL_EDGE, shadow=[0, 0, 0, 0.65],
                               shadow_offset=(0, -16), blur=34, raycast=True)],
                [label("Title", "BATTLE MENU", 72, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -30),
                                                  (800, 96)), GOLD,
                       outline=([0.25, 0.15, 0.0, 1], 2.5)), hint] +
                [dict(r, **{"components": [dict(r["components"][0],
                                                 anchoredPosition=[0, 240 - i * 150])]
                            + r["components"][1:]}) for i, r in enumerate(rows)]
                + [controls, layout, back])
    menu = node("Menu", [stretch(), {"type": "Image", "color": [0.01, 0.02, 0.04, 0.6]},
                         {"type": "PanelAnimation", "duration": 0.2, "closedScale": 0.85,
                          "ease": 17},
                         {"type": "GamingMenu", "fpsCounter": {"ref": "Fps"},
                          "qualityToggle": {"ref": base + "/Quality"},
                          "fpsToggle": {"ref": base + "/ShowFps"},
                          "musicToggle": {"ref": base + "/Music"},
                          "returnButton": {"ref": base + "/Return"},
                          "controlsButton": {"ref": base + "/Controls"},
                          "layoutButton": {"ref": base + "/TouchLayout"}}], [card])
    fps = node("Fps", [rect((0, 0), (0, 0), (0, 0), (24, 24), (200, 60)),
                       panel([0, 0, 0, 0.5], 32),
                       {"type": "PanelAnimation", "duration": 0.15, "closedScale": 0.8}],
               [node("Text", [stretch(8), text("", 36, [0.55, 1.0, 0.55, 1]),
                              {"type": "FpsCounter"}])])
    veil = node("Veil", [stretch(), {"type": "Image", "color": [0, 0, 0, 0],
                                     "raycastTarget": False}])
    return {"name": "GamingMenu",
            "components": [{"type": "Canvas", "sortOrder": 50},
                           {"type": "CanvasScaler", "referenceResolution": [1920, 1080],
                            "matchWidthOrHeight": 0.5},
                           {"type": "Scene_Open_CS", "Scene_Name": "01StartMenu",
                            "Fade_Image": {"ref": "Veil"}}],
            "children": [fps, menu, veil]}


CATALOGUE = "tanks.json"
SHOWCASE = "ShowcaseTank03"
MENU_CLIP = "menu_music"


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    global CATALOGUE, SHOWCASE, MENU_CLIP
    args = sys.argv[1:]
    if "--placeholder" in args:
        # Before the tank catalogue exists: the menu's own stand-in list and model.
        CATALOGUE = "menu/PlaceholderTanks.json"
        SHOWCASE = "MenuPlaceholderTank"
    if "--old-music" in args:
        MENU_CLIP = "music"
    write("assets/scenes/01StartMenu.json", start_menu())
    write("assets/templates/GamingMenu.json", gaming_menu())


if __name__ == "__main__":
    main()
