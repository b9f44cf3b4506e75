#!/usr/bin/env python3
"""Writes the city jobs' templates into scenes/templates/: the figures a job puts out at its pick-up spot
(TaxiPassenger, BusPassenger, AmbulancePassenger, PolicePassenger, Garbage), the drop-off markers they send
the driver to (TaxiDestination, BusDestination, HospitalDestination, GarbageDestination, PoliceDestination)
the job vehicles beside the hand-written Taxi.json (SchoolBus, Ambulance, GarbageTruck, PoliceCar), and the
passer-by who walks a path and jumps aside at the hero (Walker).

    tools/make_job_templates.py         writes them into scenes/templates/ beside this tool's repository
    tools/make_job_templates.py DIR     writes them into DIR/ instead

A waiting figure is a rigged character (or a garbage pile) with a Civilian: a trigger round it notices the
driven car, a solid capsule is what the car bumps when the passenger climbs in. A marker is a ring on the
ground with a trigger the car drives into (MissionDestination) and, hidden inside, the figure that gets out
and walks a few steps away. Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import BOX, CYLINDER, comp, dump, obj  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SENSE_RADIUS = 14         # a passenger notices a car on either lane; he walks while the hero is within 15
MARKER_SIZE = (12, 4, 12)  # the drop-off's trigger: a car on the near lane is inside
PILE_SIZE = (9, 3, 9)     # a garbage pile's: the truck driving past along the kerb picks it up

# kind: (figure, its tag, marker, vehicle type, second-leg line, rig (height, build), materials Suit, Skin,
# Trim, Hair)
KINDS = [
    ("TaxiPassenger", "passenger", "TaxiDestination", 0, "Drop the Passenger at the Destination!",
     (1.75, 1.0), ["Civilian shirt", "Skin", "Denim", "Hair"]),
    ("BusPassenger", "passenger", "BusDestination", 1, "Drop the School Children at their Homes!",
     (1.3, 0.9), ["Orange", "Skin", "Denim", "Hair black"]),
    ("AmbulancePassenger", "passenger", "HospitalDestination", 2, "Drop the Injured Civilian to Hospital!",
     (1.75, 1.0), ["House white", "Skin", "Red", "Hair"]),
    ("Garbage", "garbage", "GarbageDestination", 3, "Drop the Garbage at the Dump!", None, None),
    ("PolicePassenger", "passenger", "PoliceDestination", 4, "Drop the Police Officer at the Crime Scene!",
     (1.85, 1.15), ["Barrel", "Skin", "Trim", "Hair black"]),
]
MARKER_COLOURS = {0: [1, 0.8, 0.2, 0.6], 1: [1, 0.55, 0.1, 0.6], 2: [0.9, 0.2, 0.2, 0.6],
                  3: [0.45, 0.37, 0.2, 0.6], 4: [0.2, 0.35, 1, 0.6]}


def rigged(name, rig, materials, *more_children, tag=None, id=None, active=True, pos=None, comps=()):
    """A character standing on the ground at its origin, with the Civilian animations (walk, jump)."""
    height, build = rig
    return obj(name, {"template": "HumanRig", "name": "Body"}, *more_children, tag=tag, id=id, active=active,
               pos=pos,
               comps=[comp("SkinnedMeshRenderer", materials=materials, boundsCenter=[0, height / 2, 0],
                           boundsSize=[0.8, height + 0.1, 0.8]),
                      comp("Rig", height=height, build=build, headSize=1),
                      comp("Animator", controller="Civilian"), *comps])


# The school children: the one in front leads (his capsule is what the bus bumps), two more follow him.
FOLLOWERS = {"BusPassenger": [((1.2, 0.85), ["Red", "Skin", "Denim", "Hair"], (-0.7, 0, -0.8)),
                              ((1.35, 0.9), ["House blue", "Skin", "Trim", "Hair black"], (0.7, 0, -0.9))]}


def followers(name):
    return [rigged(f"Child {i + 2}", rig, mats, pos=at) for i, (rig, mats, at) in enumerate(FOLLOWERS.get(name, []))]


def figure(name, tag, marker, text, rig, materials):
    civilian = comp("Civilian", passengerDestObj=f"@{marker}", passengerTxt=text)
    if tag == "garbage":
        bags = [obj(f"Bag {i + 1}", pos=p, scale=s, comps=[comp("MeshRenderer", shape=BOX, color=c)])
                for i, (p, s, c) in enumerate([((0, 0.4, 0), (1.2, 0.8, 1), [0.12, 0.12, 0.12, 1]),
                                               ((0.7, 0.3, 0.5), (0.8, 0.6, 0.7), [0.2, 0.35, 0.15, 1]),
                                               ((-0.6, 0.35, -0.4), (0.9, 0.7, 0.8), [0.45, 0.37, 0.26, 1])])]
        return obj(name, *bags, tag=tag,
                   comps=[comp("BoxCollider", isTrigger=True, size=list(PILE_SIZE), center=[0, 1.5, 0]), civilian])
    sense = obj("Sense", comps=[comp("SphereCollider", isTrigger=True, radius=SENSE_RADIUS, center=[0, 1, 0])])
    return rigged(name, rig, materials, sense, *followers(name), tag=tag,
                  comps=[comp("RigidBody", isKinematic=True, mass=70),
                         comp("CapsuleCollider", radius=0.3, height=1.8, center=[0, 0.9, 0]), civilian])


def destination(name, type_, rig, materials, figure_name):
    ring = obj("Ring", pos=(0, 0.05, 0), scale=(6, 0.1, 6),
               comps=[comp("MeshRenderer", shape=CYLINDER, color=MARKER_COLOURS[type_])])
    fields = dict(type=type_)
    children = [ring]
    if rig:
        # The figure walks from the car's drop-off point to a spot beyond the ring, then stands.
        away = obj("WalkAway", obj("Point", pos=(0, 0, 6)), id="walkAway")
        children += [away, rigged("Passenger", rig, materials, *followers(figure_name), id="dropFigure", active=False,
                                  comps=[comp("PathMover", path="#walkAway", speed=1.4, loop=False)])]
        fields["passenger"] = "#dropFigure"
    return obj(name, *children, tag="next",
               comps=[comp("BoxCollider", isTrigger=True, size=list(MARKER_SIZE), center=[0, 2, 0]),
                      comp("MissionDestination", **fields)])


def walker():
    """A passer-by on a waypoint path (the copy gives its points) who stops and jumps aside at the hero."""
    sense = obj("Sense", comps=[comp("SphereCollider", isTrigger=True, radius=WALKER_SENSE_RADIUS, center=[0, 1, 0])])
    return rigged("Walker", (1.7, 1.0), ["Civilian shirt", "Skin", "Leather", "Hair black"], sense, tag="civilian",
                  comps=[comp("RigidBody", isKinematic=True, mass=70),
                         comp("CapsuleCollider", radius=0.3, height=1.8, center=[0, 0.9, 0]),
                         comp("PathMover", speed=1.3, loop=True), comp("Civilian")])


WALKER_SENSE_RADIUS = 2.5


# ---- the job vehicles: Taxi.json's build in other sizes --------------------------------------------------

# name: (id prefix, type, body size (width, height, length), cabin (height, length, offset), colours (body,
# cabin), mass, engine force, brake force, top speed, wheel radius)
VEHICLES = {
    "SchoolBus": ("bus", 1, (2.5, 2.2, 9), (0.9, 8.4, 0), ([1, 0.75, 0.05, 1], [0.2, 0.25, 0.3, 1]), 5000,
                  20000, 10000, 11, 0.5),
    "Ambulance": ("ambulance", 2, (2.2, 1.8, 5.6), (0.8, 3.4, -0.9), ([0.95, 0.95, 0.95, 1], [0.85, 0.15, 0.1, 1]),
                  2500, 11000, 6000, 14, 0.4),
    "GarbageTruck": ("garbageTruck", 3, (2.5, 2.4, 7.5), (1.0, 5, -1), ([0.2, 0.5, 0.2, 1], [0.3, 0.3, 0.3, 1]),
                     6000, 22000, 12000, 10, 0.5),
    "PoliceCar": ("police", 4, (1.8, 0.7, 4.4), (0.6, 2.2, -0.3), ([0.1, 0.15, 0.45, 1], [0.95, 0.95, 0.95, 1]),
                  1300, 7000, 3500, 16, 0.35),
}


def vehicle(name, prefix, type_, body, cabin, colours, mass, engine, brake, top, radius):
    w, h, l = body
    ch, cl, cz = cabin
    base = radius + 0.2  # the body's floor above the ground
    wheel_x, wheel_z = w / 2 - 0.1, l / 2 - max(0.8, l * 0.18)
    wheels = []
    for wid, x, z in (("FL", -wheel_x, wheel_z), ("FR", wheel_x, wheel_z), ("RL", -wheel_x, -wheel_z),
                      ("RR", wheel_x, -wheel_z)):
        wheels.append(obj(f"Wheel{wid}", id=f"{prefix}Wheel{wid}", pos=(x, radius, z),
                          scale=(radius * 2, 0.25, radius * 2),
                          comps=[comp("MeshRenderer", shape=CYLINDER, color=[0.08, 0.08, 0.08, 1])]))
    return obj(name,
               obj("Body", pos=(0, base + h / 2, 0), scale=(w, h, l),
                   comps=[comp("MeshRenderer", shape=BOX, color=colours[0])]),
               obj("Cabin", pos=(0, base + h + ch / 2, cz), scale=(w - 0.2, ch, cl),
                   comps=[comp("MeshRenderer", shape=BOX, color=colours[1])]),
               *wheels,
               obj("DoorHandle", id=f"{prefix}Door", pos=(-(w / 2 + 0.7), 0, l * 0.15)),
               obj("Seat", id=f"{prefix}Seat", pos=(-w / 4, base + 0.4, l * 0.15)),
               obj("DropOff", id=f"{prefix}DropOff", pos=(w / 2 + 1.3, 0, 0)),
               obj("MinimapIcon", id=f"{prefix}MapIcon", active=False,
                   comps=[comp("MapMark", sprite="MapJob", color=colours[0], size=30)]),
               id=prefix, tag="Vehicle",
               comps=[comp("RigidBody", mass=mass, angularDrag=0.5),
                      comp("BoxCollider", size=[w, h + ch, l], center=[0, base + (h + ch) / 2, 0]),
                      comp("CarController", wheels=[f"#{prefix}Wheel{k}" for k in ("FL", "FR", "RL", "RR")],
                           steeredWheels=2, engineForce=engine, maxSpeed=top, maxReverseSpeed=5, brakeForce=brake,
                           maxSteerAngle=35, wheelRadius=radius, suspensionLength=0.3),
                      comp("VehicleControl", type=type_, dropOffPoint=f"#{prefix}DropOff", doorHandle=f"#{prefix}Door",
                           seat=f"#{prefix}Seat", minimapIcon=f"#{prefix}MapIcon")])


def templates():
    out = {}
    for name, tag, marker, type_, text, rig, materials in KINDS:
        out[name] = figure(name, tag, marker, text, rig, materials)
        out[marker] = destination(marker, type_, rig, materials, name)
    out["Walker"] = walker()
    for name, args in VEHICLES.items():
        out[name] = vehicle(name, *args)
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "scenes", "templates")
    for name, tree in templates().items():
        path = os.path.join(folder, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(tree))
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
