#!/usr/bin/env python3
"""Writes the robots' templates under scenes/templates/: their two rigs, the robots and the laser shot.

    tools/make_robots.py          writes into scenes/templates/ beside this tool's repository
    tools/make_robots.py DIR      writes into DIR instead

    RobotRig       the alien robot's body: plated limbs, a visor and an antenna, cannons for forearms
    GorillaRig     the robot gorilla's body: a hunched hide-and-plate mech with long heavy arms
    Robot          an alien robot ("robot"): RobotController, two hand muzzles, a searchlight on its head
    RobotGorilla   a walking mech (`isMech`): bigger, slower, tougher, shoulder cannons, a walking loop
    RobotSentry    an alien robot on guard: a copy of Robot whose animator starts its stand/crouch cycle
    SpyDrone       a tracked target: a flying drone on a route, with a health bar, that counts as a kill
    LaserShot      one red bolt (pooled): a DamageShot that hurts the hero it meets

Both rigs keep the human rig's bone names and places (the Rig component and the clips know them), so the
shared clips play on them; what differs is the body the bones carry and, for the gorilla, its rest pose.
Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import BOX, CAPSULE, CYLINDER, SPHERE, comp, dump, obj  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The human rig's bones: name, parent, place in the parent (the template stands 1.8 with its feet at 0).
BONES = [
    ("Hips", None, (0, 1.0, 0)),
    ("Spine", "Hips", (0, 0.1, 0)),
    ("Chest", "Spine", (0, 0.2, 0)),
    ("Neck", "Chest", (0, 0.22, 0)),
    ("Head", "Neck", (0, 0.08, 0)),
    ("LeftUpperArm", "Chest", (-0.2, 0.17, 0)),
    ("LeftForearm", "LeftUpperArm", (0, -0.29, 0)),
    ("LeftHand", "LeftForearm", (0, -0.26, 0)),
    ("RightUpperArm", "Chest", (0.2, 0.17, 0)),
    ("RightForearm", "RightUpperArm", (0, -0.29, 0)),
    ("RightHand", "RightForearm", (0, -0.26, 0)),
    ("LeftThigh", "Hips", (-0.1, -0.06, 0)),
    ("LeftShin", "LeftThigh", (0, -0.44, 0)),
    ("LeftFoot", "LeftShin", (0, -0.42, 0)),
    ("RightThigh", "Hips", (0.1, -0.06, 0)),
    ("RightShin", "RightThigh", (0, -0.44, 0)),
    ("RightFoot", "RightShin", (0, -0.42, 0)),
]

LASER_RED = [1.0, 0.18, 0.1, 1]
DRONE_HEALTH = 60  # the drone's bar: six hits
# Look radius of each robot kind (the gameplay scene sizes their wake-up zones by it).
LOOK = {"Robot": 12, "RobotGorilla": 15, "RobotSentry": 12}
ORIGIN = 1.0  # the hero's origin over his feet (the middle of his 2 m capsule)
PLATE, JOINT, GLOW, HIDE = "Robot plate", "Robot joint", "Robot glow", "Gorilla hide"


def part(name, pos, scale, shape, material):
    return obj(name, pos=pos, scale=scale, comps=[comp("MeshRenderer", shape=shape, materials=[material])])


def limbs(side_parts):
    """Parts given for the left side, mirrored onto the right: {bone: [(name, pos, scale, shape, mat)]}."""
    out = {}
    for bone, parts in side_parts.items():
        if bone.startswith("Left"):
            out[bone] = [(f"Left{n}", p, s, sh, m) for n, p, s, sh, m in parts]
            out["Right" + bone[4:]] = [(f"Right{n}", (-p[0], p[1], p[2]), s, sh, m) for n, p, s, sh, m in parts]
        else:
            out[bone] = parts
    return out


def rig(name, parts, rest=None):
    """The bone tree carrying `parts` ({bone: [(name, pos, scale, shape, material)]}); `rest` turns bones
    at rest ({bone: euler degrees}), so clips bend them from there."""
    rest = rest or {}
    kids = {b: [] for b, _, _ in BONES}
    for b, parent, _ in BONES:
        if parent:
            kids[parent].append(b)

    def bone(b):
        pos = dict((n, p) for n, _, p in BONES)[b]
        meshes = [part(n, p, s, sh, m) for n, p, s, sh, m in parts.get(b, [])]
        return obj(b, *meshes, *[bone(k) for k in kids[b]], pos=pos, rot=rest.get(b))

    return obj(name, bone("Hips"))


def robot_rig():
    return rig("Body", limbs({
        "Hips": [("Pelvis", (0, -0.01, 0), (0.34, 0.16, 0.22), BOX, JOINT)],
        "Spine": [("Waist", (0, 0.09, 0), (0.2, 0.1, 0.2), CYLINDER, JOINT)],
        "Chest": [
            ("Torso", (0, 0.12, 0), (0.46, 0.32, 0.28), BOX, PLATE),
            ("Core", (0, 0.15, 0.14), (0.1, 0.1, 0.04), SPHERE, GLOW),
            ("Pack", (0, 0.12, -0.18), (0.3, 0.26, 0.1), BOX, JOINT),
        ],
        "Neck": [("NeckMesh", (0, 0.04, 0), (0.08, 0.05, 0.08), CYLINDER, JOINT)],
        "Head": [
            ("Skull", (0, 0.12, 0), (0.24, 0.2, 0.24), BOX, PLATE),
            ("Visor", (0, 0.13, 0.12), (0.19, 0.05, 0.02), BOX, GLOW),
            ("Antenna", (0.08, 0.27, 0), (0.015, 0.08, 0.015), CYLINDER, JOINT),
            ("AntennaTip", (0.08, 0.36, 0), (0.04, 0.04, 0.04), SPHERE, GLOW),
        ],
        "LeftUpperArm": [
            ("Shoulder", (0, -0.02, 0), (0.15, 0.15, 0.15), SPHERE, PLATE),
            ("UpperArmMesh", (0, -0.145, 0), (0.1, 0.26, 0.1), BOX, JOINT),
        ],
        "LeftForearm": [("Cannon", (0, -0.14, 0), (0.13, 0.15, 0.13), CYLINDER, PLATE)],
        "LeftHand": [("Barrel", (0, -0.08, 0), (0.06, 0.08, 0.06), CYLINDER, JOINT)],
        "LeftThigh": [("ThighMesh", (0, -0.22, 0), (0.14, 0.42, 0.14), BOX, JOINT)],
        "LeftShin": [("ShinMesh", (0, -0.2, 0.01), (0.16, 0.4, 0.18), BOX, PLATE)],
        "LeftFoot": [("FootMesh", (0, -0.035, 0.06), (0.15, 0.07, 0.28), BOX, JOINT)],
    }))


def gorilla_rig():
    # Hunched: the spine leans forward and the head looks up again; the long arms hang ahead of the body.
    rest = {"Spine": [24, 0, 0], "Head": [-26, 0, 0], "LeftUpperArm": [-14, 0, -16], "RightUpperArm": [-14, 0, 16]}
    return rig("Body", limbs({
        "Hips": [("Pelvis", (0, -0.01, 0), (0.4, 0.2, 0.28), BOX, JOINT)],
        "Spine": [("Belly", (0, 0.09, 0), (0.34, 0.2, 0.26), BOX, HIDE)],
        "Chest": [
            ("Torso", (0, 0.1, 0.02), (0.46, 0.34, 0.3), BOX, HIDE),
            ("ChestPlate", (0, 0.12, 0.17), (0.34, 0.24, 0.04), BOX, PLATE),
            ("Reactor", (0, 0.14, 0.195), (0.1, 0.1, 0.03), SPHERE, GLOW),
            ("Hump", (0, 0.2, -0.13), (0.36, 0.14, 0.14), BOX, PLATE),
        ],
        "Neck": [("NeckMesh", (0, 0.03, 0), (0.14, 0.06, 0.14), CYLINDER, JOINT)],
        "Head": [
            ("Skull", (0, 0.08, 0.04), (0.24, 0.18, 0.24), BOX, HIDE),
            ("Brow", (0, 0.13, 0.15), (0.24, 0.05, 0.05), BOX, PLATE),
            ("Eyes", (0, 0.09, 0.165), (0.15, 0.03, 0.02), BOX, GLOW),
            ("Jaw", (0, 0.01, 0.12), (0.18, 0.07, 0.12), BOX, PLATE),
        ],
        "LeftUpperArm": [
            ("Shoulder", (0, -0.02, 0), (0.2, 0.2, 0.2), SPHERE, PLATE),
            ("UpperArmMesh", (0, -0.15, 0), (0.15, 0.17, 0.15), CAPSULE, HIDE),
        ],
        "LeftForearm": [("ForearmMesh", (0, -0.14, 0), (0.17, 0.15, 0.17), CYLINDER, PLATE)],
        "LeftHand": [("Fist", (0, -0.08, 0.01), (0.18, 0.16, 0.18), BOX, JOINT)],
        "LeftThigh": [("ThighMesh", (0, -0.2, 0), (0.18, 0.22, 0.18), CAPSULE, HIDE)],
        "LeftShin": [("ShinMesh", (0, -0.2, 0), (0.16, 0.2, 0.16), CYLINDER, PLATE)],
        "LeftFoot": [("FootMesh", (0, -0.04, 0.05), (0.2, 0.08, 0.28), BOX, JOINT)],
    }), rest)


def health_bar(height, health, width):
    """The bar over its head, drawn as the brawlers' are (HealthBarView), a width to match its size."""
    back = obj("Back", id="healthBack", scale=(round(width * 1.08, 3), 0.16, 0.02),
               comps=[comp("MeshRenderer", shape=BOX, color=[0.08, 0.08, 0.1, 0.9])])
    fill = obj("Fill", id="healthFill", pos=(0, 0, -0.02), scale=(width, 0.1, 0.02),
               comps=[comp("MeshRenderer", shape=BOX, color=[0.35, 1, 0.4, 1])])
    return obj("HealthBar", back, fill, id="healthBar", pos=(0, height, 0), comps=[
        comp("Slider", id="healthBarSlider", minValue=0, maxValue=health, value=health, interactable=False),
        comp("HealthBarView", fill="#healthFill", back="#healthBack", body="#bodySkin", width=width)])


def robot(name, rig_name, *, height, build, head, radius, health, speed, range_, look, mech, mounts, light_on,
          extra_parts=()):
    """A robot `height` tall; `mounts` are (muzzle id, bone, place). Its origin stands as high over its feet as
    the hero's does over his (ORIGIN), whatever its size: the distance it fires within is measured between
    the two origins, and its agent stops on the mesh at that distance, so a taller robot measuring from
    higher up would stop just out of its own range and never fire."""
    mid = round(height / 2 - ORIGIN, 3)  # from the origin up to the body's middle
    muzzles = [obj(f"Muzzle{i + 1}", id=mid, pos=pos, scale=(0.06, 0.06, 0.06),
                   comps=[comp("MeshRenderer", shape=SPHERE, materials=["Laser"])])
               for i, (mid, _, pos) in enumerate(mounts)]
    light = obj("Searchlight", id="searchlight", pos=(0, 0.16, 0.14), comps=[
        comp("PlayerDetect", Angle=70, speed=2, Range=50),
        comp("Light", type=2, color=[1, 0.95, 0.75, 1], intensity=1.5, range=25, spotAngle=30),
        comp("MeshRenderer", shape=CYLINDER, materials=[GLOW])]) if light_on else None
    kids = [{"template": rig_name, "name": "Body", "position": [0, -ORIGIN, 0]}, *muzzles, *extra_parts]
    attachments = [f"#{m}" for m, _, _ in mounts]
    attach_to = [b for _, b, _ in mounts]
    if light:
        light["scale"] = [0.08, 0.03, 0.08]
        kids.append(light)
        attachments.append("#searchlight")
        attach_to.append("Head")
    kids += [health_bar(round(height - ORIGIN + 0.35, 3), health, round(min(1.6, height / 2), 2)),
             obj("DeathSound", comps=[comp("AudioSource", id="deathSound", clip="robot_death", playOnAwake=False)])]
    fields = dict(isMech=mech, currentHealth=health, laserObj="@LaserShot", laserSP=[f"#{m}" for m, _, _ in mounts],
                  deathSound="#deathSound", healthBar="#healthBarSlider", interval=0.5, fireRate=0.5,
                  lookRadius=look)
    comps = [
        comp("SkinnedMeshRenderer", id="bodySkin", materials=[PLATE, JOINT, GLOW, HIDE]),
        comp("Rig", height=height, build=build, headSize=head, slots=[PLATE, JOINT, GLOW, HIDE],
             attachments=attachments, attachTo=attach_to),
        comp("Animator", controller="Robot"),
        comp("RigidBody", isKinematic=True),
        comp("CapsuleCollider", radius=radius, height=height, center=[0, mid, 0]),
        # Its touch volume, a little wider than its body: the hero and "Ignore Ragdoll" colliders meet it.
        comp("CapsuleCollider", radius=round(radius + 0.2, 3), height=round(height + 0.2, 3), center=[0, mid, 0],
             isTrigger=True),
        comp("NavAgent", speed=speed, radius=radius, height=height, stoppingDistance=range_, baseOffset=ORIGIN),
        comp("PathMover", moveOnStart=True, speed=round(speed * 0.6, 2)),
    ]
    if mech:
        kids.append(obj("WalkSound", comps=[
            comp("AudioSource", id="walkSound", clip="mech_walk", loop=True, playOnAwake=False)]))
        fields["walkSOund"] = "#walkSound"
    comps.append(comp("RobotController", **fields))
    return obj(name, *kids, tag="robot", comps=comps)


def alien_robot():
    return robot("Robot", "RobotRig", height=2.1, build=1.15, head=1.0, radius=0.45, health=100, speed=2.5,
                 range_=8, look=LOOK["Robot"], mech=False, light_on=True,
                 mounts=[("muzzleLeft", "LeftHand", (0, -0.2, 0)), ("muzzleRight", "RightHand", (0, -0.2, 0))])


def robot_gorilla():
    cannons = [obj(f"{side}Cannon", id=f"cannon{side}", pos=(x, 0.4, 0.02), rot=(90, 0, 0),
                   scale=(0.12, 0.3, 0.12), comps=[comp("MeshRenderer", shape=CYLINDER, materials=[JOINT])])
               for side, x in (("Left", -0.3), ("Right", 0.3))]
    g = robot("RobotGorilla", "GorillaRig", height=3.2, build=1.3, head=0.85, radius=0.8, health=250, speed=1.8,
              range_=11, look=LOOK["RobotGorilla"], mech=True, light_on=False, extra_parts=cannons,
              mounts=[("muzzleLeft", "Chest", (-0.3, 0.4, 0.32)), ("muzzleRight", "Chest", (0.3, 0.4, 0.32))])
    rigc = next(c for c in g["components"] if c["class"] == "Rig")
    rigc["fields"]["attachments"] += ["#cannonLeft", "#cannonRight"]
    rigc["fields"]["attachTo"] += ["Chest", "Chest"]
    return g


def robot_sentry():
    """An alien robot posted on guard: the robot's own template with an animator that starts its stand/crouch
    cycle (2 s up, 3 s down) as it first wakes, from the machine's entry state."""
    return {"template": "Robot", "name": "RobotSentry",
            "overrides": [{"class": "Animator", "fields": {"controller": "RobotSentry"}}]}


def spy_drone():
    """A tracked target: an alien drone that flies a route of the scene's (its PathMover's points, set where
    it is placed) with a health bar over it. Each hit takes 10 off the bar; at 5 or below it dies: it falls
    out of the sky, counts as a kill and is gone 6 s later. Tagged as the robots are, so the rope and the
    hero's powers reach it."""
    rotors = [obj(f"Rotor{i + 1}", pos=(x, 0.18, z), scale=(0.5, 0.04, 0.5),
                  comps=[comp("MeshRenderer", shape=CYLINDER, materials=[JOINT])])
              for i, (x, z) in enumerate(((-0.55, 0.55), (0.55, 0.55), (-0.55, -0.55), (0.55, -0.55)))]
    eye = obj("Eye", pos=(0, -0.05, 0.42), scale=(0.22, 0.22, 0.22),
              comps=[comp("MeshRenderer", shape=SPHERE, materials=[GLOW])])
    return obj("SpyDrone", *rotors, eye, health_bar(0.8, DRONE_HEALTH, 1.0),
               obj("DeathSound", id="deathSound", comps=[
                   comp("AudioSource", clip="robot_death", playOnAwake=False)]),
               tag="robot", comps=[
                   comp("MeshRenderer", id="bodySkin", shape=SPHERE, materials=[PLATE]),
                   comp("RigidBody", isKinematic=True, mass=40),
                   comp("SphereCollider", radius=0.5),
                   comp("PathMover", moveOnStart=True, speed=5, loop=True),
                   comp("DestinationPoint", nextDestination="#healthBar", objHide="#deathSound")])


def laser_shot():
    # Spawned by the hundred: a colour rather than a list of materials, and a name short enough that its
    # copies' names ("Bolt(Clone)") need no heap, so a warm volley allocates nothing.
    bolt = obj("Bolt", rot=(90, 0, 0), scale=(0.07, 0.35, 0.07),
               comps=[comp("MeshRenderer", shape=CAPSULE, color=LASER_RED)])
    return {**obj("Bolt", bolt, layer=2, comps=[
        comp("DamageShot", speed=30, damageAmount=1, damageKind="laser", ignoreTag="robot", range=120),
        comp("Light", color=[1, 0.2, 0.1, 1], intensity=0.8, range=3)]), "pooled": True}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "scenes", "templates")
    made = {"RobotRig": robot_rig(), "GorillaRig": gorilla_rig(), "Robot": alien_robot(),
            "RobotGorilla": robot_gorilla(), "RobotSentry": robot_sentry(), "SpyDrone": spy_drone(),
            "LaserShot": laser_shot()}
    for name, tree in made.items():
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(tree))


if __name__ == "__main__":
    main()
