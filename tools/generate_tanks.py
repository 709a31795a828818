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

    def __init__(self, look, wheeled=False):
        self.look = look
        self.wheeled = wheeled
        L, W = look["hullLength"], look["hullWidth"]
        fender = look["fenderHeight"]
        tw, tt = look["trackWidth"], look["trackThickness"]
        r, rs, ri = look["roadWheelRadius"], look["sprocketRadius"], look["idlerRadius"]
        n = look["roadWheels"]
        # Wheel tops run just under the upper run of the track, which runs under the fender.
        self.wheelY = fender - 0.06 - tt - r
        self.groundY = self.wheelY - r - tt
        if wheeled:
            # No track under the tyres: the wheels sit lower by its thickness.
            self.wheelY -= tt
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


def wheel_places(layout, suffix):
    """Name, (z, y) and kind ("sprocket", "road", "idler") of one side's wheels, front first;
    a wheeled vehicle has road wheels only."""
    parts = [] if layout.wheeled else [("Sprocket_" + suffix, layout.sprocket, "sprocket")]
    parts += [(f"RoadWheel_{suffix}{k}", (z, layout.wheelY), "road")
              for k, z in enumerate(layout.wheelZ)]
    if not layout.wheeled:
        parts += [("Idler_" + suffix, layout.idler, "idler")]
    return parts


def running_gear(layout):
    """The visual wheels (rotated so their local Y is the outward axle) and the two scrolling
    track objects. Returns (nodes, left wheel names, right wheel names)."""
    nodes, left, right = [], [], []
    for side, roll, names, suffix in ((-1, 90, left, "L"), (1, -90, right, "R")):
        x = side * layout.trackX
        for name, (z, y), _ in wheel_places(layout, suffix):
            nodes.append(node(name, (x, y, z), (0, 0, roll)))
            names.append(name)
    if not layout.wheeled:
        nodes.append(node("Scroll_Track_L", (-layout.trackX, 0, 0)))
        nodes.append(node("Scroll_Track_R", (layout.trackX, 0, 0)))
    return nodes, left, right


def showcase_template(entry):
    """The look alone: structure and meshes, no physics or behaviour."""
    look = entry["look"]
    layout = Layout(look, entry.get("wheeled", False))
    gear, _, _ = running_gear(layout)
    # No turret tidy-up here: nothing turns, and the parts are found by name.
    turret = node("Turret", layout.turret, children=[
        node("Turret_Base", (0, 0, 0)),
        node("Cannon_Base", layout.cannon),
        node("Barrel_Base", layout.barrel, children=[node("BulletGenerator", layout.muzzle)]),
    ])
    main_body = node("MainBody", (0, -layout.groundY, 0), children=gear + [turret])
    return node(entry["name"], components=[model_component(look)], children=[main_body])


# Collision layers of the tank parts, by the names of the game's layer table: hulls, turrets
# and their plates, and the wheel colliders (whose rays see the ground but no tank). The
# enemy AI finds tanks by trigger spheres on layers of their own: the player's and the other
# enemies'.
BODY_LAYER, WHEEL_LAYER = "Tank Body", "Wheels"
BODY_LAYER_NUMBER = 11
PLAYER_DISCOVERY_LAYER, ENEMY_DISCOVERY_LAYER = 12, 13
# The AI discovers the player and the other enemies (its own sphere it recognises and skips).
DISCOVERY_MASK = (1 << PLAYER_DISCOVERY_LAYER) | (1 << ENEMY_DISCOVERY_LAYER)
PLATE = 0.2  # armour plate collider thickness
# Barrel recoil over normalised time: a sharp kick back, then a run out slowing to rest.
RECOIL_CURVE = [[0.0, 0.0, 12.0, 12.0], [0.12, 1.0, 0.0, 0.0], [0.45, 0.55, -1.2, -1.2],
                [1.0, 0.0, -0.3, -0.3]]


def ref(path):
    return {"ref": path}


def drive_values(entry, layout):
    """Mass and drive of a tank, from its size and top speed: about 8 m/s² from standstill.
    The steered wheels at full lock scrub most of that away, and the AI turns at low throttle
    and full lock (and backs out at half throttle): with less, a tank facing away from its
    way, or on a slope, barely turns."""
    look = entry["look"]
    mass = round(600.0 * look["hullLength"] * look["hullWidth"] * look["hullHeight"], -1)
    wheels = 2 * look["roadWheels"]
    rolling = look["roadWheelRadius"] + look["trackThickness"]
    torque = round(mass * 8.0 * rolling / wheels, -1)
    return {"mass": mass, "maxTorque": torque, "maxBrakeTorque": round(torque * 3.0, -1),
            "maxSpeed": round(entry["topSpeed"] ** 2, 2), "turnSpeed": entry["turnSpeed"]}


def wheel_colliders(layout, drive, side):
    """The drive's wheel colliders of one side, front first. The first one steers; the others
    hold the tank sideways only loosely, so that the steered pair can turn it."""
    look = layout.look
    travel = 0.3
    n = look["roadWheels"]
    load = drive["mass"] * 9.81 / (2 * n)
    nodes, names = [], []
    suffix = "L" if side < 0 else "R"
    for k, z in enumerate(sorted(layout.wheelZ, reverse=True)):
        name = f"Wheel_{suffix}{k}"
        # At rest the suspension stands at half travel: the wheel's bottom on the ground.
        nodes.append(node(name, (side * layout.trackX, layout.wheelY + travel * 0.5, z),
                          layer=WHEEL_LAYER, components=[{
                              "type": "WheelCollider",
                              "radius": r4(look["roadWheelRadius"] + look["trackThickness"]),
                              "suspensionDistance": travel,
                              "suspensionSpring": {"spring": r4(round(load * 12.0, -2)),
                                                   "damper": r4(round(load * 1.6, -1)),
                                                   "targetPosition": 0.5},
                              "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0,
                                                  "asymptoteSlip": 0.8, "asymptoteValue": 0.6,
                                                  "stiffness": 1.0},
                              "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.0,
                                                   "asymptoteSlip": 0.6, "asymptoteValue": 0.75,
                                                   "stiffness": 1.5 if k == 0 else r4(1.0 / n)},
                              "mass": 60}]))
        names.append(name)
    return nodes, names


# The player's running gear: every wheel a rigid body on a hinge joint to the main body
# (steered wheels to a knuckle hinged to it), which the vehicle-physics drive turns.
WHEEL_MASS_SHARE = 0.012      # each wheel's mass as a part of the hull's
WHEEL_FRICTION = 1.0          # the tyres' and treads' grip (averaged with the ground's)
# Without suspension the hull rides on whichever wheels touch uneven ground, often a third of
# them: the torque is sized so that a third of the road wheels still give the whole tank this
# much, m/s², which climbs the map's hills from a standstill.
PLAYER_ACCELERATION = 4.5
GRIPPING_SHARE = 1.0 / 3.0
STEERED_AXLES = 2             # a wheeled vehicle steers with its front axles
STEER_ANGLES = [32.0, 16.0]   # their steering angle at full input, front first
STEER_SPRING = {"spring": 120000.0, "damper": 4000.0, "targetPosition": 0.0}
# The wheel sits just outboard of its steering axis, so that the tyre's pull hardly turns it;
# the knuckle is as heavy as a wheel and nearly as wide, so that its spring holds the angle.
KNUCKLE_OFFSET = 0.03
KNUCKLE_RADIUS_SHARE = 0.75
LOOK_SPEED = 240.0            # degrees of yaw for a swipe across the whole screen


def player_drive(entry, drive, layout):
    """The vehicle-physics drive of a player tank: top speed from the catalogue, a torque on
    every wheel that gives the whole tank PLAYER_ACCELERATION on a third of its road wheels."""
    look = layout.look
    per_side = look["roadWheels"] + (0 if layout.wheeled else 2)
    wheel_mass = round(drive["mass"] * WHEEL_MASS_SHARE, -1)
    total = drive["mass"] + 2 * per_side * wheel_mass
    rolling = look["roadWheelRadius"] + (0.0 if layout.wheeled else look["trackThickness"])
    gripping = 2 * look["roadWheels"] * GRIPPING_SHARE
    torque = round(total * PLAYER_ACCELERATION * rolling / gripping, -1)
    return {"wheelMass": wheel_mass, "torque": torque, "maxSpeed": float(entry["topSpeed"])}


def physical_wheel(name, position, left, radius, mass, connected, steered):
    """One physical wheel: its local Y is the axle (a right wheel is turned over about Z)."""
    return node(name, position, (0, 0, 0 if left else 180), layer=WHEEL_LAYER, components=[
        {"type": "Rigidbody", "mass": mass, "drag": 0.0, "angularDrag": 0.0},
        {"type": "SphereCollider", "radius": r4(radius), "friction": WHEEL_FRICTION},
        {"type": "HingeJoint", "connectedBody": ref(connected), "axis": [0.0, 1.0, 0.0]},
        {"type": "Drive_Wheel_CS", "Radius": r4(radius)},
        {"type": "Stabilizer_CS"},
        {"type": "Wheel_Resize_CS"}])


def physical_running_gear(layout, gear):
    """The group "RoadWheels", turned so that its Y axis points to the tank's left: a left
    wheel sits at +Y, a right one at -Y, and a wheel's height is the group's X. In it, every
    wheel of the visual running gear as a physical wheel; a wheeled vehicle's front axles on
    steering knuckles."""
    look = layout.look
    group = "MainBody/RoadWheels/"
    wheels = []
    for side, suffix in ((-1, "L"), (1, "R")):
        left = side < 0
        lateral = -side * layout.trackX
        for k, (name, (z, y), kind) in enumerate(
                sorted(wheel_places(layout, suffix), key=lambda p: -p[1][0])):
            radius = {"sprocket": look["sprocketRadius"], "idler": look["idlerRadius"],
                      "road": look["roadWheelRadius"]}[kind]
            if not layout.wheeled:
                radius += look["trackThickness"]
            if layout.wheeled and k < STEERED_AXLES:
                # The knuckle turns about the vertical (the group's X) through a point just
                # inboard of the wheel; the wheel hangs on the knuckle's hinge.
                knuckle = f"Steer_{suffix}{k}"
                inboard = lateral - KNUCKLE_OFFSET * (1 if left else -1)
                wheel = physical_wheel(name, (0, lateral - inboard, 0), left, radius,
                                       gear["wheelMass"], group + knuckle, True)
                wheels.append(node(knuckle, (y, inboard, z), layer=WHEEL_LAYER, components=[
                    {"type": "Rigidbody", "mass": gear["wheelMass"], "drag": 0.0,
                     "angularDrag": 0.0},
                    {"type": "SphereCollider", "radius": r4(radius * KNUCKLE_RADIUS_SHARE)},
                    {"type": "HingeJoint", "connectedBody": ref("MainBody"),
                     "axis": [1.0, 0.0, 0.0], "useSpring": True, "spring": STEER_SPRING,
                     "useLimits": True, "limits": {"min": -40.0, "max": 40.0}},
                    {"type": "Steer_Wheel_CS", "Max_Angle": STEER_ANGLES[k], "myID": k}],
                    children=[wheel]))
            else:
                wheels.append(physical_wheel(name, (y, lateral, z), left, radius,
                                             gear["wheelMass"], "MainBody", False))
    return node("RoadWheels", (0, 0, 0), (0, 0, 90), children=wheels)


# ---------------------------------------------------------------------------------------
# Tracks of linked pieces (player tanks): a loop of pieces round each side's wheels, the
# track parent that runs them from a road wheel's turn, and the thin plates over the tracks
# whose piercing breaks a track.
# ---------------------------------------------------------------------------------------
TRACK_PITCH = 0.17            # wanted piece length; each loop rounds it to a whole count
TRACK_ARMOUR = 20.0           # thickness of the plates over the tracks
TRACK_PIECE_MASS = 12.0       # a piece's mass once the track breaks
TRACK_REFERENCE_WHEEL = 1     # the road wheel (rear first) whose turn runs the loop
# Beyond this distance from the camera (scaled by the quality level) the links cannot be
# told apart: each side's scrolling belt is drawn in their place. Both are only drawn; the
# pieces keep running, so the switch never touches the physics.
TRACK_DETAIL_DISTANCE = 40.0


def _convex_hull(points):
    """Counter-clockwise hull of 2-D points (monotone chain)."""
    pts = sorted(set(points))

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def track_loop(layout):
    """Rest poses of one side's loop round its wheels, in the side plane: a list of
    (z, h, angle) with the pieces' mid points on the tread's centre line, in loop order
    (forward along the bottom run, back along the top), and the piece length."""
    look = layout.look
    tt = look["trackThickness"]
    circles = [(z, y, {"sprocket": look["sprocketRadius"], "idler": look["idlerRadius"],
                       "road": look["roadWheelRadius"]}[kind] + tt * 0.5)
               for _, (z, y), kind in wheel_places(layout, "L")]
    samples = []
    for z, y, r in circles:
        for k in range(96):
            a = 2 * math.pi * k / 96
            samples.append((round(z + r * math.cos(a), 6), round(y + r * math.sin(a), 6)))
    hull = _convex_hull(samples)
    # Start on the bottom run, under the rearmost road wheel; counter-clockwise in (z, h)
    # runs forward along the bottom.
    lowest = min(range(len(hull)), key=lambda i: (round(hull[i][1], 4), hull[i][0]))
    hull = hull[lowest:] + hull[:lowest]
    edges = [(hull[i], hull[(i + 1) % len(hull)]) for i in range(len(hull))]
    lengths = [math.dist(a, b) for a, b in edges]
    perimeter = sum(lengths)
    count = max(8, round(perimeter / TRACK_PITCH))
    pitch = perimeter / count
    poses, edge, walked = [], 0, 0.0
    for k in range(count):
        target = (k + 0.5) * pitch
        while walked + lengths[edge] < target:
            walked += lengths[edge]
            edge += 1
        (z0, h0), (z1, h1) = edges[edge]
        t = (target - walked) / lengths[edge]
        angle = math.degrees(math.atan2(h1 - h0, z1 - z0)) % 360.0
        poses.append((z0 + (z1 - z0) * t, h0 + (h1 - h0) * t, angle))
    return poses, pitch


def static_track(layout):
    """The track parent "Static_Track" (turned like the wheel group, so that its Y axis is the
    tank's left) with both loops as its children. Pieces along the road wheels' bottom run
    follow their wheel; pieces between them place themselves between their neighbours."""
    look = layout.look
    tt = look["trackThickness"]
    poses, pitch = track_loop(layout)
    bottom = layout.wheelY - look["roadWheelRadius"] - tt * 0.5
    road = [(k, z) for k, z in enumerate(layout.wheelZ)]
    pieces = []
    for side, suffix in ((-1, "L"), (1, "R")):
        lateral = -side * layout.trackX
        names = [f"TrackPiece_{suffix}{k:03d}" for k in range(len(poses))]
        for k, (z, h, angle) in enumerate(poses):
            fields = {"type": "Static_Track_CS", "Type": 0,
                      "Front_Transform": ref("MainBody/Static_Track/" + names[(k + 1) % len(poses)]),
                      "Rear_Transform": ref("MainBody/Static_Track/" + names[k - 1]),
                      "Length": r4(pitch), "Mass": TRACK_PIECE_MASS}
            if abs(h - bottom) < 0.01 and road[0][1] - pitch <= z <= road[-1][1] + pitch:
                wheel = min(road, key=lambda w: abs(w[1] - z))
                if abs(wheel[1] - z) <= look["roadWheelRadius"] * 0.6:
                    fields.update({"Type": 1, "Anchor_Name": f"RoadWheel_{suffix}{wheel[0]}",
                                   "Anchor_Parent_Name": "RoadWheels"})
                else:
                    fields["Type"] = 2
            pieces.append(node(names[k], (h, lateral, z), (0, angle, 270), layer=WHEEL_LAYER,
                               components=[
                {"type": "MeshRenderer", "lodDistance": TRACK_DETAIL_DISTANCE},
                fields, {"type": "Static_Track_Switch_Mesh_CS"},
                {"type": "CapsuleCollider", "enabled": False, "radius": r4(tt * 0.5),
                 "height": r4(look["trackWidth"]), "direction": 0}]))
    reference = f"RoadWheel_{{}}{min(TRACK_REFERENCE_WHEEL, len(road) - 1)}"
    parent = {"type": "Static_Track_CS", "Type": 9,
              "Reference_Name_L": reference.format("L"), "Reference_Parent_Name_L": "RoadWheels",
              "Reference_Name_R": reference.format("R"), "Reference_Parent_Name_R": "RoadWheels",
              "Length": r4(pitch), "Radius_Offset": r4(tt), "Pieces_Count": len(poses)}
    # The scrolling belts stand in for the loops far away; they are shown only while the
    # tank is on screen.
    lod = {"type": "Track_LOD_Control_CS", "Scroll_Track_L": ref("MainBody/Scroll_Track_L"),
           "Scroll_Track_R": ref("MainBody/Scroll_Track_R")}
    return node("Static_Track", (0, 0, 0), (0, 0, 90), components=[parent, lod], children=pieces)


def scroll_tracks(layout):
    """The far stand-ins of the loops: a belt per side, drawn only beyond the pieces' detail
    distance, its tread scrolled by the turn of the rearmost road wheel of its side (the
    wheel the engine sound measures)."""
    belts = []
    for side, suffix in ((-1, "L"), (1, "R")):
        belts.append(node("Scroll_Track_" + suffix, (side * layout.trackX, 0, 0),
                          layer=WHEEL_LAYER, components=[
            {"type": "MeshRenderer", "lodDistance": TRACK_DETAIL_DISTANCE,
             "castShadows": False},
            {"type": "Track_Scroll_CS", "Reference_Name": f"RoadWheel_{suffix}0",
             "Reference_Parent_Name": "RoadWheels"}]))
    return belts


def track_plates(entry, layout):
    """A thin plate over each track's outer face, clear of the ground; piercing it breaks
    that side's track."""
    look = layout.look
    tt = look["trackThickness"]
    low = layout.groundY + tt + 0.12
    high = look["fenderHeight"] - 0.06
    x = look["hullWidth"] / 2 + 0.04
    plates = []
    for side, suffix, direction in ((-1, "L", 0), (1, "R", 1)):
        p = plate("Armor_Track_" + suffix, (side * x, (low + high) / 2, 0),
                  (0.08, high - low, look["hullLength"]), TRACK_ARMOUR, BODY_LAYER)
        p["components"].append({"type": "Track_Break_CS", "Direction": direction})
        plates.append(p)
    return plates


def player_camera(look, top):
    """The look-at point turned a quarter right, so that the camera out along its x axis sits
    behind the hull; the camera looks ahead and a little down."""
    distance = r4(8.0 + look["hullLength"] * 0.9)
    return node("Look_At_Point", (0, top + 1.2, 0), (0, 90, 0), components=[
        {"type": "Look_At_Point_CS", "Horizontal_Speed": LOOK_SPEED}], children=[
        node("Main Camera", (distance, 0, 0), (4, -90, 0), tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 900},
            {"type": "AudioListener"},
            {"type": "Camera_Distance_CS", "startDistance": distance}])])


def plate(name, center, size, thickness, layer):
    return node(name, center, tag="Armor", layer=layer, components=[
        {"type": "BoxCollider", "size": r4([float(x) for x in size])},
        {"type": "Armor", "thickNess": float(thickness)}])


def hull_plates(entry, layout, layer, over_tracks=True):
    """Invisible plates round the hull: front, rear, sides, deck and belly. The sides reach
    down over the tracks, unless the hull rides on its own wheels (the player's), whose plates
    must stay clear of the ground they roll over."""
    look, armour = entry["look"], entry["armour"]
    L, W, H = look["hullLength"], look["hullWidth"], look["hullHeight"]
    low = layout.groundY * 0.6 if over_tracks else 0.0
    t = PLATE
    mid = (low + H) / 2
    return [
        plate("Armor_Front", (0, mid, L / 2 - t / 2), (W, H - low, t), armour["front"], layer),
        plate("Armor_Rear", (0, mid, -L / 2 + t / 2), (W, H - low, t), armour["rear"], layer),
        plate("Armor_Left", (-W / 2 + t / 2, mid, 0), (t, H - low, L - 2 * t), armour["side"],
              layer),
        plate("Armor_Right", (W / 2 - t / 2, mid, 0), (t, H - low, L - 2 * t), armour["side"],
              layer),
        plate("Armor_Top", (0, H - t / 2, 0), (W - 2 * t, t, L - 2 * t), armour["rear"], layer),
        plate("Armor_Bottom", (0, t / 2, 0), (W - 2 * t, t, L - 2 * t), armour["rear"], layer),
    ]


def turret_plates(entry, layer):
    """Plates round the turret, in the turret base's frame: front, rear, sides, roof."""
    look, armour = entry["look"], entry["armour"]
    tl, tw, th, rear = (look["turretLength"], look["turretWidth"], look["turretHeight"],
                        look["turretRearReach"])
    front, back = tl * (1 - rear), -tl * rear
    mid_z, t = (front + back) / 2, PLATE
    side = armour["turretSide"]
    return [
        plate("Armor_TurretFront", (0, th / 2, front - t / 2), (tw, th, t), armour["turretFront"],
              layer),
        plate("Armor_TurretRear", (0, th / 2, back + t / 2), (tw, th, t), side, layer),
        plate("Armor_TurretLeft", (-tw / 2 + t / 2, th / 2, mid_z), (t, th, tl - 2 * t), side,
              layer),
        plate("Armor_TurretRight", (tw / 2 - t / 2, th / 2, mid_z), (t, th, tl - 2 * t), side,
              layer),
        plate("Armor_TurretTop", (0, th - t / 2, mid_z), (tw - 2 * t, t, tl - 2 * t), side,
              layer),
    ]


def explosion_effect(catalogue, look):
    """The wreck's fire and smoke, inactive until the tank dies."""
    return {"template": catalogue["effects"]["tankExplosion"], "name": "Explosion",
            "active": False, "position": r4([0.0, float(look["hullHeight"]), 0.0])}


def turret_values(entry):
    """How the turret and gun move: self-propelled guns traverse only within their mount."""
    limited = entry["look"]["turretRearReach"] >= 0.65
    values = {"turretSpeed": float(entry["turretSpeed"]), "cannonSpeed": 10.0,
              "isLimit": limited, "minTurretAngle": -35.0 if limited else -30.0,
              "maxTurretAngle": 35.0 if limited else 30.0, "minCannonAngle": -10.0,
              "maxCannonAngle": 35.0 if entry["shell"]["kind"] == "HE" else 25.0}
    return values


def shell_template(entry, catalogue):
    """The shell this tank's gun fires: the game's armour-piercing or high-explosive shell
    with this gun's values. Shells fly straight (no gravity), where the gun's sight points."""
    shell, fx = entry["shell"], catalogue["effects"]
    base_name = fx["heShell"] if shell["kind"] == "HE" else fx["apShell"]
    tree = json.loads((ASSETS / "templates" / f"{base_name}.json").read_text(encoding="utf-8"))
    tree["name"] = "Shell" + entry["template"]
    for component in tree["components"]:
        if component["type"] == "SimpleBullet":
            component.update({"bulletSpeed": float(shell["speed"]),
                              "penetration": float(shell["penetration"]),
                              "damage": float(shell["damage"])})
        elif component["type"] == "SimpleHEBullet":
            component.update({"bulletSpeed": float(shell["speed"]),
                              "damage": float(shell["damage"]),
                              "delayTime": float(shell["delayTime"])})
    return tree


GUN_SHELL = "GunShell"          # the vehicle-physics shell both shell types of the gun fire
GUN_CAMERA_FOV = 50.0          # the gun camera's widest view, degrees


def add_gunnery(turret, entry):
    """The player's vehicle-physics gunnery on the turret's parts: traverse and designation on
    the turret base, elevation and firing next to the combat cannon, the shell generator at
    the muzzle, and the gun camera on the gun, left of the barrel. The gun's values follow
    the combat turret's, so that the two aim alike."""
    aim = turret_values(entry)
    speed = float(entry["shell"]["speed"])
    parts = {}
    pending = [turret]
    while pending:
        part = pending.pop()
        parts[part["name"]] = part
        pending += part.get("children", [])
    parts["Turret_Base"].setdefault("components", []).append({
        "type": "Turret_Horizontal_CS", "Limit_Flag": aim["isLimit"],
        "Max_Left": -aim["minTurretAngle"], "Max_Right": aim["maxTurretAngle"],
        "Speed_Mag": aim["turretSpeed"], "Acceleration_Time": 0.3, "Deceleration_Time": 0.3,
        "OpenFire_Angle": 2.0})
    cannon = parts["Cannon_Base"]
    cannon["components"] += [
        {"type": "Cannon_Vertical_CS", "Max_Elevation": aim["maxCannonAngle"],
         "Max_Depression": -aim["minCannonAngle"], "Speed_Mag": aim["cannonSpeed"]},
        {"type": "Cannon_Fire_CS", "Reload_Time": float(entry["reloadTime"])}]
    calibre = entry["look"]["gunCalibre"]
    cannon["children"].append(
        node("Gun_Camera", (-r4(calibre * 2 + 0.2), r4(calibre * 3 + 0.25), 0.6), components=[
            {"type": "Camera", "fieldOfView": GUN_CAMERA_FOV, "nearClipPlane": 0.1,
             "farClipPlane": 900},
            {"type": "Gun_Camera_CS"}]))
    generator = parts["BulletGenerator"]
    generator["components"] = [
        {"type": "Bullet_Generator_CS", "APBulletTemplate": GUN_SHELL,
         "HEBulletTemplate": GUN_SHELL, "Bullet_Force": speed, "Bullet_Force_HE": speed,
         "Initial_Bullet_Type": 1 if entry["shell"]["kind"] == "HE" else 0}]


# ---------------------------------------------------------------------------------------
# Effects: the tank's sounds, dust and exhaust, and the player's turret and gun motors.
# ---------------------------------------------------------------------------------------
EFFECTS_TEMPLATE = "TankEffects"
MOTOR_SOUND = {"spatialBlend": 1, "minDistance": 5.0, "maxDistance": 300.0,
               "volume": 0.0, "playOnAwake": False}


def find_path(tree, name, prefix=""):
    """The path of the node called `name` below `tree` (not counting tree itself), or None."""
    for child in tree.get("children", []):
        path = prefix + child["name"]
        if child["name"] == name:
            return path
        found = find_path(child, name, path + "/")
        if found:
            return found
    return None


def reference_wheels(gear):
    """The player's engine-sound reference wheels: the rearmost road wheel of each side in
    the group "RoadWheels" (never a steered one), as (path, radius) per side."""
    group = gear[0]
    wheels = {}
    for suffix in ("L", "R"):
        name = f"RoadWheel_{suffix}0"
        path = find_path(group, name, "MainBody/RoadWheels/")
        radius = None
        pending = [group]
        while pending:
            part = pending.pop()
            if part["name"] == name:
                radius = next(c["Radius"] for c in part["components"]
                              if c["type"] == "Drive_Wheel_CS")
            pending += part.get("children", [])
        wheels[suffix] = (path, radius)
    return wheels


def tank_effects(entry, layout, wheels):
    """The effects template laid out on this hull: dust behind each track at the ground,
    exhaust at the rear deck, the engine and the track clatter rising to the tank's top
    speed. `wheels` (the player's) gives the reference wheels whose rim speed they read;
    an enemy has none and its sounds and dust read its wheel colliders instead."""
    tree = json.loads((ASSETS / "templates" / f"{EFFECTS_TEMPLATE}.json").read_text(
        encoding="utf-8"))
    look = layout.look
    L, W, H = look["hullLength"], look["hullWidth"], look["hullHeight"]
    places = {"Dust_L": (-layout.trackX, layout.groundY + 0.1, -L / 2),
              "Dust_R": (layout.trackX, layout.groundY + 0.1, -L / 2),
              "Exhaust": (W * 0.25, H + 0.05, -L / 2 + 0.3)}
    engines = [c for c in tree["components"] if c["type"] == "Sound_Control_CS"]
    for child in tree["children"]:
        if child["name"] in places:
            child["position"] = r4([float(x) for x in places[child["name"]]])
        engines += [c for c in child["components"]
                    if c["type"] == "Sound_Control_CS" and c.get("Type", 0) == 0]
    for engine in engines:
        engine["Max_Velocity"] = float(entry["topSpeed"])
        if wheels:
            engine["Left_Wheel_Rigidbody"] = ref(wheels["L"][0])
            engine["leftRadius"] = wheels["L"][1]
            engine["Right_Wheel_Rigidbody"] = ref(wheels["R"][0])
            engine["rightRadius"] = wheels["R"][1]
    return tree


def add_motor_sounds(turret):
    """The player's turret traverse and gun elevation hum, on the objects that move them."""
    pending = [turret]
    while pending:
        part = pending.pop()
        kinds = {c["type"] for c in part.get("components", [])}
        for owner, clip, kind in (("Turret_Horizontal_CS", "turret_motor", 2),
                                  ("Cannon_Vertical_CS", "gun_motor", 3)):
            if owner in kinds:
                part["components"] += [dict({"type": "AudioSource", "clip": clip}, **MOTOR_SOUND),
                                       {"type": "Sound_Control_CS", "Type": kind}]
        pending += part.get("children", [])
# ---------------------------------------------------------------------------------------


def battle_template(entry, catalogue, player):
    """A battle tank: the combat model's components on the tank's tree, dressed by its look.
    An enemy drives on the combat model's wheel colliders; the player's tank on the
    vehicle-physics drive and its jointed wheels."""
    look = entry["look"]
    layout = Layout(look, entry.get("wheeled", False))
    drive = drive_values(entry, layout)
    layer = BODY_LAYER
    gear, left_visual, right_visual = running_gear(layout)
    left_nodes, left = wheel_colliders(layout, drive, -1)
    right_nodes, right = wheel_colliders(layout, drive, 1)
    turret_path = "MainBody/Turret/Turret_Base"
    cannon_path = "MainBody/Turret/Turret_Base/Cannon_Base"
    camera_path = "MainBody/Look_At_Point/Main Camera"
    calibre = look["gunCalibre"]

    body_components = [
        {"type": "Rigidbody", "mass": drive["mass"], "drag": 0.05, "angularDrag": 0.8},
        {"type": "MainBody_Setting_CS", "tankMass": drive["mass"]},
        {"type": "SimpleTankController", "cannon": ref(cannon_path)},
    ]
    if player:
        # The controller stays for the Space key's shot; the wheels and the drive move it.
        wheels = player_drive(entry, drive, layout)
        body_components.append({"type": "Drive_Control_CS", "Torque": wheels["torque"],
                                "maxSpeed": wheels["maxSpeed"], "Acceleration_Flag": True})
        gear = [physical_running_gear(layout, wheels)]
        if not layout.wheeled:
            # Tracks of linked pieces, with scrolling belts in their place far away.
            gear += [static_track(layout)] + scroll_tracks(layout) + track_plates(entry, layout)
        left_nodes, right_nodes = [], []
    else:
        body_components.append(
            {"type": "SimpleTank", "turnSpeed": float(drive["turnSpeed"]),
             "maxTorque": drive["maxTorque"], "maxBrakeTorque": drive["maxBrakeTorque"],
             "maxSpeed": drive["maxSpeed"],
             "leftWheelColliders": [ref("MainBody/" + n) for n in left],
             "rightWheelColliders": [ref("MainBody/" + n) for n in right],
             "visualLeftWheels": [ref("MainBody/" + n) for n in left_visual],
             "visualRightWheels": [ref("MainBody/" + n) for n in right_visual]})
    if player:
        body_components.append(dict({"type": "SimpleTurret", "isAming": True,
                                     "turretBase": ref(turret_path),
                                     "cannonBase": ref(cannon_path),
                                     "mainCamera": ref(camera_path),
                                     "lockLayer": 1 << BODY_LAYER_NUMBER},
                                    **turret_values(entry)))
    else:
        body_components.append({"type": "VisibleController"})

    # The main turret's parts come nested (the barrel under the gun under the turret base),
    # positions taken into each parent's frame; the parts carry no rotation of their own.
    barrel = node("Barrel_Base", [b - c for b, c in zip(layout.barrel, layout.cannon)],
                  components=[{"type": "Recoil_Brake_CS", "Total_Time": 0.8,
                               "Recoil_Length": r4(calibre * 3.5),
                               "Motion_Curve": RECOIL_CURVE}],
                  children=[node("BulletGenerator", layout.muzzle)])
    cannon = node("Cannon_Base", layout.cannon, components=[{
        "type": "SimpleCannon", "bullet": "Shell" + entry["template"],
        "MuzzleFire_Object": catalogue["effects"]["muzzleFlash"],
        "mainRigidbody": ref("MainBody"), "recoilForce": r4(round(4000 + calibre * 40000, -2)),
        "isKarl": entry["shell"]["kind"] == "HE"}], children=[barrel])
    turret = node("Turret", layout.turret, children=[
        node("Turret_Base", (0, 0, 0), children=turret_plates(entry, layer) + [cannon])])
    if player:
        add_gunnery(turret, entry)
        add_motor_sounds(turret)
    discovery = node("DiscoveryCollider", (0, look["hullHeight"] * 0.5, 0),
                     layer=PLAYER_DISCOVERY_LAYER if player else ENEMY_DISCOVERY_LAYER,
                     components=[{"type": "SphereCollider", "isTrigger": True,
                                  "radius": r4(look["hullWidth"] * 0.45)}])
    children = left_nodes + right_nodes + gear + hull_plates(entry, layout, layer,
                                                            over_tracks=not player) + [
        discovery, turret, explosion_effect(catalogue, look),
        tank_effects(entry, layout, reference_wheels(gear) if player else None)]
    top = look["hullHeight"] + look["turretHeight"]
    if player:
        children.append(player_camera(look, top))
    else:
        children.append(node("AI", components=[
            {"type": "AI", "discoveryLayer": DISCOVERY_MASK, "searchRadius": 120.0,
             "discoveryCollider": ref("MainBody/DiscoveryCollider"),
             "tankController": ref("MainBody"), "simpleTurret": ref("MainBody/AI")},
            {"type": "NavMeshAgent", "stoppingDistance": 0.0},
            dict({"type": "SimpleTurret", "turretBase": ref(turret_path),
                  "cannonBase": ref(cannon_path)}, **turret_values(entry))]))
        children.append(node("HealthBar", components=[
            {"type": "HealthBar", "offset": [0.0, r4(top + 1.8), 0.0], "size": [110.0, 12.0],
             "referenceDistance": 40.0}]))
    main_body = node("MainBody", (0, -layout.groundY, 0), tag="Tank", layer=layer,
                     components=body_components, children=children)
    status = {"type": "SimpleTankStatus", "fullHP": entry["hp"],
              "reloadTime": float(entry["reloadTime"]), "mainBody": ref("MainBody"),
              "explosionEffect": ref("MainBody/Explosion")}
    if player:
        status["cameraCS"] = ref(camera_path)
    else:
        status["simpleTank"] = ref("MainBody")
        status["selfAI"] = ref("MainBody/AI")
    return node(entry["name"], components=[
        status, {"type": "Tank_ID_Control_CS", "isPlayer": player}, model_component(look)],
        children=[main_body])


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
    parade.append(node("Main Camera", (0, 11, -47), (14, 0, 0), tag="MainCamera",
                       components=[{"type": "Camera", "fieldOfView": 50, "farClipPlane": 900}]))
    ground = node("FlatGround_Showroom", (-100, 0, -20), children=parade)
    return {"objects": [{"template": "Battlefield", "children": [ground]}]}


def outputs(catalogue):
    """Every generated file: path below assets/ and its text."""
    files = {}
    for entry in catalogue["tanks"]:
        files[f"templates/ShowcaseTank{entry['id']:02d}.json"] = showcase_template(entry)
        files[f"templates/{entry['template']}.json"] = battle_template(entry, catalogue, True)
        files[f"templates/Shell{entry['template']}.json"] = shell_template(entry, catalogue)
    for k, entry in enumerate(catalogue["enemies"]):
        files[f"templates/EnemyShowcase{k}.json"] = showcase_template(entry)
        files[f"templates/{entry['template']}.json"] = battle_template(entry, catalogue, False)
        files[f"templates/Shell{entry['template']}.json"] = shell_template(entry, catalogue)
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
