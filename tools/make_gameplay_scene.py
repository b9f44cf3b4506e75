#!/usr/bin/env python3
"""Writes scenes/GamePlay.json, the city scene, from the compact layout below.

    tools/make_gameplay_scene.py            writes scenes/GamePlay.json beside this tool's repository
    tools/make_gameplay_scene.py OUT.json   writes there instead

The scene is data: edit the layout here, run the tool, commit both. Standard library only.

Start order is scene order, so the level loader's object comes before the controller's (the loader reads
the last scene's `isDead`, which the controller's start clears).
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menu_panels  # noqa: E402  the shop panels, shared with the main menu
import city_layout as city_map  # noqa: E402  where the city's districts and spots are
from scene_json import (BOX, CAPSULE, CYLINDER, PLANE, QUAD, SPHERE, button, canvas, comp, copy, dump, ids_in, image,  # noqa: E402
                        obj, panel, rect, text)
from sprite_dress import dress  # noqa: E402
from make_robots import LOOK  # noqa: E402  the robots' look radius

# ---- building blocks ----------------------------------------------------------------------------------

def marker(name, pos, color, *children, tag=None, comps=(), **kw):
    """A small stand-in object: where something happens, or who it happens to."""
    return obj(name, *children, tag=tag, pos=pos, scale=(1, 1, 1),
               comps=[comp("MeshRenderer", shape=CYLINDER, color=list(color)), *comps], **kw)


# ---- widgets ------------------------------------------------------------------------------------------

GPM = "#gpm"


def call(method, arg=None):
    return f"{GPM}.{method}" if arg is None else f"{GPM}.{method}({arg})"


# ---- the city ----------------------------------------------------------------------------------------

GRAPPLE_LAYER = city_map.GRAPPLE_LAYER  # buildings the rope anchors on
HERO_LAYER = 8     # the hero's own: his camera and probes look through it


def city():
    """The city itself is a template of its own (scenes/templates/City.json, made by tools/make_city.py)."""
    return {"template": "City"}


# ---- story levels -------------------------------------------------------------------------------------

# level: (where the hero starts, where its enemies or the injured stand, kill target or None for a rescue,
# enemy kind, or one for each: a brawler or kit enemy template of tools/make_enemy_templates.py, or a robot's
# of tools/make_robots.py). The places are the city's (tools/city_layout.py), as the objective texts name them.
S = city_map.SPOTS
LEVELS = {
    1: (S["public_square"], (-120, 0, -132), 2, "IceMonster"),
    2: (S["fire_site"], S["injured_fire"], None, None),
    3: (S["shanti_front"], city_map.SHANTI_ROOF, 3, "Orc"),  # on the roof: the rope takes him up
    4: (S["market_square"], (-40, 0, -112), 3, "Punk"),
    5: (S["accident_site"], S["injured_accident"], None, None),
    6: (S["outside_city"], (255, 0, 56), 4, "IceMonster"),
    7: (S["old_castle"], (-80, 0, 256), 5, "Orc"),
    8: (S["andiville"], (-184, 0, -160), 5, ["Gangster", "Mobster", "Gangster", "Mobster", "Gangster"]),
    9: (S["farm_fire"], S["injured_farm"], None, None),
    10: (S["shanti_side"], (80, 0, 46), 2, "Robot"),
    11: (S["army_base"], (240, 0, -240), 4, ["Robot", "RobotSentry", "RobotSentry", "Robot"]),
    12: (S["city_center"], (0, 0, 56), 3, "RobotGorilla"),
    13: (S["farm_fields"], (262, 0, 266), 5, "RobotGorilla"),
}
BRAWLER_KINDS = ("IceMonster", "Orc", "Punk", "Gangster")
AI_KINDS = ("Mobster",)  # the character kit's enemies ("Enemy2"), made like the brawler kinds
ROBOT_KINDS = ("Robot", "RobotGorilla", "RobotSentry")  # tools/make_robots.py
# metres between the enemies of a level, standing in a row across its spot: the gorillas are broad
SPACING = {"RobotGorilla": 6}
ENEMY_SPACING = 5
HOSPITAL_DROP = city_map.HOSPITAL_DROP


def trigger(size=3):
    return comp("BoxCollider", isTrigger=True, size=[size, size, size])


def objective(**fields):
    return comp("ObjectivePosition", **fields)


# The rescues: the injured civilian ("next", the carried figure of that index shown on the hero when picked
# up) and the hospital's drop-off ("end", always open). Picking up lights a beacon over the hospital, which
# turns the arrow there. The drop-off comes first so the arrow starts on the injured.
RESCUES = {2: 0, 5: 1, 9: 2}


def civilian(name, pos, rot, id=None, active=True):
    """A civilian on the human rig, standing straight (no animator): rotated, he lies on the ground or over
    the hero's shoulder."""
    return obj(name, copy("HumanRig", "Body"), id=id, pos=pos, rot=rot, active=active,
               comps=[comp("SkinnedMeshRenderer", materials=["Civilian shirt", "Skin", "Denim", "Hair"]),
                      comp("Rig", height=1.75, build=1.0)])


# Each rescue's site: flames on the building that burns (levels 2 and 9; the accident's wrecks are the
# city's own), rising from where they stand.
SITE_FIRES = {2: [(39.6, 1.5, -126), (39.6, 6, -132), (27, 18.2, -130), (33, 18.2, -124)],
              9: [(205, 10.2, 232), (200, 10.2, 229), (208, 1.5, 224.6)]}


def flames(n, at):
    """The fire, one group standing where the injured lies (the level's places are all on the ground), its
    flames where SITE_FIRES has them."""
    if n not in SITE_FIRES:
        return []
    x, y, z = at
    return [obj("Fire", *[obj(f"Flames{i + 1}", id=f"flames{n}_{i + 1}", pos=(fx - x, fy - y, fz - z),
                              rot=(-90, 0, 0),
                              comps=[comp("ParticleSystem", emissionRate=30, startLifetime=1.1, startSpeed=2.5,
                                          startSize=0.9, startColor=[1, 0.45, 0.05, 0.85], coneAngle=20,
                                          radius=1.5, gravityModifier=-0.2, maxParticles=60)])
                          for i, (fx, fy, fz) in enumerate(SITE_FIRES[n])],
                pos=at, comps=[comp("AudioSource", clip="burning", loop=True, playOnAwake=True)])]


def rescue(n, at):
    x, y, z = at
    beacon = obj("Hospital Beacon", id=f"hospitalBeacon{n}", pos=(0, 6, 0), active=False,
                 comps=[comp("MeshRenderer", shape=SPHERE, color=[0.2, 0.9, 0.3, 1]), objective()])
    # He lies on his back, his feet towards +z, his middle on the marker.
    lying = civilian("Lying", (0, -0.35, 0.85), (-90, 0, 0))
    return [marker("Hospital Drop", HOSPITAL_DROP, (0.2, 0.9, 0.3, 1), beacon, tag="end", id=f"hospitalDrop{n}",
                   comps=[trigger(4), objective(hitCount=RESCUES[n])]),
            obj("Injured Civilian", lying, tag="next", id=f"injured{n}", pos=(x, y + 0.5, z),
                comps=[trigger(), objective(explosion=f"#hospitalBeacon{n}", hitCount=RESCUES[n])]),
            *flames(n, at)]


# Level 7's street holds cars the hero (or another car) wrecks by ramming them.
RAM_LEVEL = 7


def rammable_cars(n, at):
    x, y, z = at
    cars = []
    for i, dx in enumerate((-9, 9)):
        wreck = obj("Wreck", id=f"wreck{n}_{i + 1}", pos=(0, 1, 0), active=False,
                    comps=[comp("MeshRenderer", shape=SPHERE, color=[1, 0.45, 0.05, 1])])
        cars.append(obj(f"Car {i + 1}", wreck, id=f"ramCar{n}_{i + 1}", tag="Vehicle", pos=(dx, 0.8, 0),
                        scale=(1, 1, 1),
                        comps=[comp("MeshRenderer", shape=BOX, color=[0.6, 0.1, 0.1, 1]),
                               comp("RigidBody", mass=1200), comp("BoxCollider", size=[2, 1.6, 4.4]),
                               objective(explosion=f"#wreck{n}_{i + 1}")]))
    return [obj("Rammable Cars", *cars, pos=(x, y, z - 12))]  # the street between them is clear


def enemies(kind, count, at, id_prefix, spacing):
    """A row of `count` enemies across `at`, ids id_prefix + 1, 2, ...: brawlers, the kit's enemies and
    robots stand on their feet there (their origin a metre up). `kind` is one kind or one for each."""
    x, y, z = at
    kinds = [kind] * count if isinstance(kind, str) else kind
    if len(kinds) != count:
        sys.exit(f"make_gameplay_scene: {len(kinds)} enemy kinds for {count} enemies")
    for k in kinds:
        if k not in BRAWLER_KINDS + AI_KINDS + ROBOT_KINDS:
            sys.exit(f"make_gameplay_scene: no enemy template '{k}'")
    row = [(x + spacing * (i - (count - 1) / 2), y + 1, z) for i in range(count)]
    return [copy(k, f"Enemy{i + 1}", id=f"{id_prefix}{i + 1}", pos=p) for i, (k, p) in enumerate(zip(kinds, row))]


# The robot levels' robots patrol: each walks from its post straight away from the level's start and back,
# this many metres, until it notices the hero; sentries keep their post, standing up and crouching. Robots
# of tools/make_robots.py.
PATROLS = {10: 14, 11: 16, 12: 14, 13: 14}
WAKE_HEIGHT = 40


def guard_post(robot, start, at, reach):
    """A robot copy set to patrol, with its wake-up zone: a column as wide as its look radius and WAKE_HEIGHT
    tall, so a hero passing over it on the rope or a roof, out of its look radius, wakes it as well. The zone
    has its own kinematic body, so what enters it touches the zone alone, not the robot's own volume (a
    contact there is a hit)."""
    kind = robot["template"]
    (px, py, pz), (sx, _, sz), (ax, _, az) = robot["position"], start, at
    length = math.hypot(ax - sx, az - sz)
    dx, dz = (ax - sx) / length, (az - sz) / length
    def metres(v):
        v = round(v, 2)
        return int(v) if v == int(v) else v
    route = [[px, py, pz], [metres(px + dx * reach), py, metres(pz + dz * reach)]]
    zone = obj("WakeZone", tag="target", comps=[
        comp("RigidBody", isKinematic=True, useGravity=False),
        comp("CapsuleCollider", isTrigger=True, radius=LOOK[kind], height=WAKE_HEIGHT,
             center=[0, WAKE_HEIGHT / 2 - 2, 0]),
        comp("DestinationPoint", gpm=GPM)])
    if kind == "RobotSentry":
        return {**robot, "children": [zone]}
    return {**robot, "overrides": [{"class": "RobotController", "fields": {"isMoving": True}},
                                   {"class": "PathMover", "fields": {"points": route, "loop": False,
                                                                     "pingPong": True}}],
            "children": [zone]}


def levels():
    contents, starts = [], []
    for n, (start, at, kills, tag) in LEVELS.items():
        x, y, z = at
        if kills:
            spacing = max(SPACING.get(k, ENEMY_SPACING) for k in ([tag] if isinstance(tag, str) else tag))
            parts = enemies(tag, kills, (x, y, z), f"enemy{n}_", spacing)
            if n in PATROLS:
                parts = [guard_post(p, start, at, PATROLS[n]) for p in parts]
            if n == RAM_LEVEL:
                parts += rammable_cars(n, (x, y, z))
        else:
            parts = rescue(n, (x, y, z))
        contents.append(obj(f"Level {n}", *parts, id=f"level{n}", active=False))
        sx, sy, sz = start
        # Facing the enemies or the injured, so the camera behind him shows the player where to go.
        yaw = round(math.degrees(math.atan2(x - sx, z - sz))) % 360
        starts.append(obj(f"Start {n}", id=f"start{n}", pos=(sx, sy + 1, sz), rot=(0, yaw, 0)))
    return obj("Levels", *contents), obj("StartingPoints", *starts)


# ---- free mode ----------------------------------------------------------------------------------------

MISSION_PLACES = city_map.MISSION_PLACES
# The free missions: (mission number, whose kill target is the number of enemies, where they stand, what
# the offer says). At least seven: the loader places the first seven, later ones come one by one. Their
# places are on the sidewalks, clear of the blocks' buildings.
FREE_MISSIONS = [
    (1, (-100, 0, 60), "Punk", "Two punks are robbing a shop. Beat them!"),
    (3, (100, 0, -73.5), "Gangster", "Three gangsters guard a van by the towers. Take them down!"),
    (4, (-150, 0, -30), "IceMonster", "Ice monsters crawled out of the sewers. Stop the three of them!"),
    (6, (20, 0, 140), "Orc", "Four orcs broke into the park. Drive them off!"),
    (7, (-130, 0, 150), "Punk", "Five punks are smashing cars by the hospital. Stop them!"),
    (10, (20, 0, -168.5), None, "Thieves are racing to the south avenue. Get there first!"),
    (11, (-200, 0, -100), "IceMonster", "Four ice monsters freeze Andiville's streets. Beat them!"),
    (12, (100, 0, 190), "Orc", "Two orcs and their spy drone wait at the north bridge. Take all three down!"),
]


# A race mission: its content is a place worth two kills ("ways"), which is its number's whole target.
RACE_MISSION = 10


def mission_content(i):
    number, (x, y, z), kind, _ = FREE_MISSIONS[i]
    if number == RACE_MISSION:
        return obj(f"Mission Content {i + 1}",
                   marker("Finish", (x, y + 0.5, z), (0.1, 0.9, 0.9, 1), tag="ways", id=f"ways{i + 1}",
                          comps=[trigger(4), objective()]),
                   id=f"missionContent{i + 1}", active=False)
    if number == DRONE_MISSION:
        return drone_mission(i, kind, (x, y, z))
    return obj(f"Mission Content {i + 1}", *enemies(kind, GAME_TARGETS[number], (x, y, z), f"missionEnemy{i + 1}_", 4),
               id=f"missionContent{i + 1}", active=False)


# A mission whose last kill is a tracked target: a spy drone (tools/make_robots.py) flying a square over the
# enemies, DRONE_SIDE metres a side and DRONE_HEIGHT up, until it is shot down.
DRONE_MISSION = 12
DRONE_SIDE, DRONE_HEIGHT = 16, 6


def drone_mission(i, kind, at):
    x, y, z = at
    h, top = DRONE_SIDE // 2, y + DRONE_HEIGHT
    route = [[x - h, top, z - h], [x + h, top, z - h], [x + h, top, z + h], [x - h, top, z + h]]
    drone = {**copy("SpyDrone", "Drone", id=f"missionDrone{i + 1}", pos=route[0]),
             "overrides": [{"class": "PathMover", "fields": {"points": route}}]}
    return obj(f"Mission Content {i + 1}",
               *enemies(kind, GAME_TARGETS[DRONE_MISSION] - 1, at, f"missionEnemy{i + 1}_", 4), drone,
               id=f"missionContent{i + 1}", active=False)


def starter(i):
    """A starter template: the hand-written body, its trigger and its own offer panel, whose buttons reach the
    copy they belong to (the loader spawns copies of it)."""
    number, _, _, says = FREE_MISSIONS[i]
    offer = canvas("OfferCanvas",
                   panel("OfferPanel",
                         text("OfferText", "", id=f"offerTxt{i + 1}", pos=(0, 90), size=(800, 200), font=44),
                         button("AcceptButton", "Accept", "~/../../...acceptMission", pos=(-180, -140)),
                         button("LaterButton", "Later", "~/...SetActive(false)", pos=(180, -140), back=True),
                         id=f"offerPanel{i + 1}", size=(900, 480), modal=True),
                   order=4)
    return obj(f"Mission{i + 1}", copy("MissionStarter", "Body"), offer, active=False,
               comps=[trigger(4),
                      comp("MissionStarter", missionToShow=f"#missionContent{i + 1}",
                           missionBoxPanel=f"#offerPanel{i + 1}", dialogTxt=f"#offerTxt{i + 1}", txtToShow=says,
                           missionNumber=number)])


# Kills that end each level or mission number, as the controller's table has them (kTargets).
GAME_TARGETS = [0, 2, 0, 3, 3, 0, 4, 5, 5, 0, 2, 4, 3, 5]


# ---- health pick-ups and the shop entrances -----------------------------------------------------------

def city_objectives():
    health = [marker(f"Health {i + 1}", (x, y + 1, z), (0.9, 0.1, 0.2, 1), tag="health", id=f"health{i + 1}",
                     comps=[trigger(2), objective()]) for i, (x, y, z) in enumerate(city_map.HEALTH_PICKUPS)]
    shops = [marker(name, (x, y + 1, z), color, tag=tag, id=f"{tag}Shop",
                    comps=[trigger(3), objective(explosion=f"#{tag}Question", dialogTxt=f"#{tag}QuestionTxt")])
             for tag, name, color in (("shirt", "Costume Shop", (0.6, 0.2, 0.9, 1)),
                                      ("power", "Power Shop", (0.1, 0.6, 0.9, 1)))
             for x, y, z in [city_map.SHOP_ENTRANCES[tag]]]
    return obj("CityObjectives", *health, *shops)


def shop_question_canvas():
    def question(tag, yes):
        return panel(f"{tag.capitalize()}Question",
                     text("QuestionText", "", id=f"{tag}QuestionTxt", pos=(0, 90), size=(800, 160), font=44),
                     button("YesButton", "Yes", f"#{tag}Shop.{yes}", id=f"{tag}YesBtn", pos=(-180, -120)),
                     button("NoButton", "No", "~/...SetActive(false)", id=f"{tag}NoBtn", pos=(180, -120),
                            back=True),
                     id=f"{tag}Question", size=(900, 440), modal=True)
    return canvas("ShopQuestionCanvas", question("shirt", "showCostumeShop"), question("power", "showPowerShop"),
                  id="shopQuestionCanvas", order=4)
JOB_SPOTS = city_map.JOB_SPOTS


def free_mode():
    places = obj("missionStartPoints", *[obj(f"Place {i + 1}", pos=p) for i, p in enumerate(MISSION_PLACES)],
                 id="missionStartPoints")
    # The starters and the job figures are templates (scenes/templates/): hidden here, spawned and shown
    # by the loader and the jobs.
    starters = obj("missionDestinations", *[starter(i) for i in range(len(FREE_MISSIONS))],
                   id="missionDestinations")
    contents = obj("MissionContents", *[mission_content(i) for i in range(len(FREE_MISSIONS))])
    spots = obj("JobSpots",
                *[obj(f"Pickup {i + 1}", id=f"pickup{i + 1}", pos=sp) for i, (sp, _) in enumerate(JOB_SPOTS)],
                *[obj(f"Destination {i + 1}", id=f"destination{i + 1}", pos=d) for i, (_, d) in enumerate(JOB_SPOTS)])
    job_figures = obj("JobTemplates",
                      *[copy(t, id=i, active=False) for t, i in (
                          ("TaxiPassenger", "taxiPassengers"), ("PolicePassenger", "policePassengers"),
                          ("AmbulancePassenger", "ambulancePassengers"), ("BusPassenger", "busPassengers"),
                          ("Garbage", "garbage"))])
    ambulance = obj("ambulanceDest", id="ambulanceDest", pos=HOSPITAL_DROP)
    return places, starters, contents, spots, job_figures, ambulance


# ---- hero, vehicles, cameras --------------------------------------------------------------------------

HERO_START = (0, 1, -30)


def arrow():
    """The objective arrow over the hero's head, its tip along its forward, and its distance label: a small
    screen of its own under it, so the label hides with the arrow."""
    label = canvas("ArrowLabel", text("DistanceText", "", id="arrowDistTxt", anchor=(0.5, 1), pos=(0, -330),
                                      size=(520, 64), font=40), order=1)
    tip = obj("ArrowMesh", rot=(90, 0, 0), scale=(0.3, 0.5, 0.3),
              comps=[comp("MeshRenderer", shape=CAPSULE, color=[1, 0.85, 0.1, 1])])
    return obj("Arrow", tip, label, id="arrow", pos=(0, 2.6, 0), active=False,
               comps=[comp("MyLookAt", distTxt="#arrowDistTxt")])


def gun():
    """Free mode's gun in his right hand: a burst of three on a tap of the empty screen, R reloads."""
    return obj("Gun", id="gun", pos=(0, 0, 0.12), scale=(0.06, 0.11, 0.3),
               comps=[comp("MeshRenderer", shape=BOX, color=[0.15, 0.15, 0.17, 1]),
                      comp("LineRenderer", id="gunLine", enabled=False, startWidth=0.03, endWidth=0.03,
                           startColor=[1, 0.9, 0.5, 1], endColor=[1, 0.9, 0.5, 0.2]),
                      comp("AudioSource", id="gunAudio", clip="gun_shot", playOnAwake=False),
                      comp("GunSystem", damage=10, timeBetweenShooting=0.15, spread=0.02, range=150, reloadTime=1.5,
                           timeBetweenShots=0.08, magazineSize=24, bulletsPerTap=3, allowButtonHold=False,
                           fpsCam="#mainCam", attackPoint="#gun", gunLine="#gunLine", gunAudio="#gunAudio",
                           gunExplosion="@GunImpact"),
                      comp("ModeOnly", mode=1)])


def hero():
    """The hero: a dynamic capsule standing on the street, the rope and its parts, the kick's hit box, and
    the rig that is his body."""
    body, (skin, rig, animator) = menu_panels.hero_body()
    rig["fields"].update(attachments=["#hand"], attachTo=["RightHand"])  # the rope leaves from his palm
    # The rescued civilian over his right shoulder, head down his back.
    civilians = [civilian(f"Carried Civilian {i + 1}", (0.3, 0.62, 0.85), (-90, 0, 0), active=False,
                          id=f"injuredCivilian{i + 1}") for i in range(3)]
    rope = comp("GrapplingHook", cam="#mainCam", whatToGrapple=1 << GRAPPLE_LAYER, maxDistance=150, speed=5,
                hand="#hand", player="#player", LR="#rope", leftHandIK="#leftHandIK", playerRayDistance=3,
                moveJoyStick="#moveJoyStick", crawlJoyStick="#crawlJoyStick", bringPosition="#bringPosition",
                ps="#flightFx", graplingSound="#graplingSound")
    return obj("Hero",
               # His first child is where enemies aim: the middle of his chest (robots' lasers).
               obj("AimPoint", id="aimPoint", pos=(0, 0.35, 0)),
               # The powers leave from his right hand, at chest height: the middle of an enemy his size.
               obj("haduKinPOS", id="haduKinPOS", pos=(0.4, 0.35, 0.8)),
               arrow(),
               body, *civilians,  # his own rig first: his Rig takes the first "Hips" it meets below him
               obj("Hand", gun(), id="hand", pos=(0, -0.09, 0.03)),  # in the right hand
               # Free mode's grenades leave from his left side, along the camera's aim.
               obj("GrenadeHand", id="grenadeHand", pos=(-0.3, 0.5, 0.3),
                   comps=[comp("Thrower", item="@Grenade", camera="#mainCam"), comp("ModeOnly", mode=1)]),
               obj("LeftHandIK", id="leftHandIK", pos=(-0.35, 0.7, 0.6)),
               obj("BringPosition", id="bringPosition", pos=(0.3, 0.3, 1.5)),
               obj("Rope", comps=[comp("LineRenderer", id="rope", enabled=False, startWidth=0.08, endWidth=0.08,
                                       startColor=[0.9, 0.9, 0.85, 1], endColor=[0.9, 0.9, 0.85, 1])]),
               obj("FlightFx", id="flightFx", pos=(0, 0, -0.5), active=False,
                   comps=[comp("ParticleSystem", emissionRate=60, startLifetime=0.35, startSpeed=2, startSize=0.12,
                                         startColor=[0.8, 0.9, 1, 0.8])]),
               obj("RopeSound", comps=[comp("AudioSource", id="graplingSound", clip="rope", loop=True,
                                            playOnAwake=False)]),
               # The melee power strike's reach: enemies inside it are struck on "A".
               obj("PowerReach", id="powerReach", layer=HERO_LAYER,
                   comps=[comp("SphereCollider", isTrigger=True, radius=1.8)]),
               obj("KickHitBox", id="kickHitBox", pos=(0, -0.2, 0.7), active=False,
                   comps=[comp("BoxCollider", isTrigger=True, size=[0.8, 0.8, 0.8]),
                          comp("KickHitBox", damage=25)]),
               id="player", tag="Player", layer=HERO_LAYER, pos=HERO_START,
               comps=[skin, menu_panels.load_player_fields(), rig,
                      comp("RigidBody", mass=70, freezeRotation=True),
                      comp("CapsuleCollider", radius=0.4, height=2),
                      animator,
                      comp("HeroController", health=100, maxHealth=100, walkSpeed=5, camera="#mainCam",
                           kickHitBox="#kickHitBox"),
                      comp("HeroStafing"),
                      comp("DriveVehicle", **drive_screens()),
                      rope,
                      comp("PlayerDeath"),
                      comp("Player", gpm=GPM, superPower="@SuperPower")])


# The tank waits in the army base, between the hangars, facing the gate.
TANK_AT = (242, 1.2, -214)
# The helicopter stands on the army base's pad, its capsule's foot on the ground.
HELI_AT = (242, 1.8, -254)  # on the pad (heli_pad), its top 0.3 over the ground


def vehicles():
    return [tank(),
            helicopter(), heli_game(),
            marker("Taxi Passenger", (10, 1, -20), (1, 0.8, 0.2, 1), tag="passenger", id="taxiPassenger",
                   active=False),
            city_vehicles()]


def city_vehicles():
    """Cars parked at the kerb for the hero to drive (scenes/templates/Taxi.json...): one beside his start."""
    return obj("CityVehicles", copy("Taxi", "Taxi 1", id="taxi1", pos=(5, 0.1, -24)), *job_vehicles())


# Job vehicles parked at the kerb (scenes/templates/, tools/make_job_templates.py): (template, name, id,
# where, heading). A school bus by the hero's start and one of each kind over the city.
JOB_VEHICLES = [
    ("SchoolBus", "School Bus 1", "bus1", (-5, 0.1, -20), 180),
    ("Ambulance", "Ambulance 1", "ambulance1", (5, 0.1, -40), 0),
    ("GarbageTruck", "Garbage Truck 1", "garbageTruck1", (-5, 0.1, -44), 180),
    ("PoliceCar", "Police Car 1", "policeCar1", (5, 0.1, -52), 0),
    ("Taxi", "Taxi 2", "taxi2", (-77.5, 0.1, 60), 0),
    ("Ambulance", "Ambulance 2", "ambulance2", (-205, 0.1, 163.5), 90),
    ("PoliceCar", "Police Car 2", "policeCar2", (83.5, 0.1, -60), 180),
    ("GarbageTruck", "Garbage Truck 2", "garbageTruck2", (-156.5, 0.1, -100), 0),
    ("SchoolBus", "School Bus 2", "bus2", (-77.5, 0.1, 120), 0),
]


# Passers-by on the central park's sidewalks, one each way round (scenes/templates/Walker.json).
PARK_LOOP = [(-71.5, 0, 88.5), (-8.5, 0, 88.5), (-8.5, 0, 151.5), (-71.5, 0, 151.5)]


def path_walkers():
    loops = [PARK_LOOP, PARK_LOOP[2:] + PARK_LOOP[:2]]
    loops[1].reverse()
    return obj("Walkers", *[{**copy("Walker", f"Walker {i + 1}", id=f"walker{i + 1}", pos=loop[-1]),
                             "overrides": [{"class": "PathMover", "fields": {"points": [list(p) for p in loop]}}]}
                            for i, loop in enumerate(loops)])


def job_vehicles():
    return [copy(t, name, id=i, pos=p, rot=(0, h, 0)) for t, name, i, p, h in JOB_VEHICLES]


def tank():
    """The tank: a car controller on six wheels tuned like tracks (every wheel driven and gripping hard, the
    front and middle pairs steering, slow and heavy), a turret that turns on the hull and a barrel that tilts
    in it, the missile's spawn point at the muzzle, the aiming line, and the boarding zone around the hull."""
    wheels = [(x, z) for z in (1.9, 0, -1.9) for x in (-1.35, 1.35)]
    green, dark = [0.3, 0.4, 0.2, 1], [0.08, 0.08, 0.08, 1]
    return obj("Tank",
               obj("Hull", pos=(0, 0.9, 0), scale=(3, 1, 6),
                   comps=[comp("MeshRenderer", shape=BOX, color=green)]),
               *[obj(f"Wheel {i + 1}", id=f"tankWheel{i + 1}", pos=(x, 0.45, z), rot=(0, 0, 90),
                     scale=(0.9, 0.3, 0.9), comps=[comp("MeshRenderer", shape=CYLINDER, color=dark)])
                 for i, (x, z) in enumerate(wheels)],
               obj("Turret",
                   obj("TurretBody", scale=(2, 0.8, 2.4), comps=[comp("MeshRenderer", shape=BOX, color=green)]),
                   obj("GunPipe",
                       obj("Pipe", pos=(0, 0, 1.6), rot=(90, 0, 0), scale=(0.25, 1.6, 0.25),
                           comps=[comp("MeshRenderer", shape=CYLINDER, color=green)]),
                       obj("MissileSpawn", id="tankMissileSP", pos=(0, 0, 3.5)),
                       obj("Laser", id="tankLaser", pos=(0, 0, 3.3), active=False,
                           comps=[comp("LineRenderer", startWidth=0.04, endWidth=0.04, startColor=[1, 0.1, 0.1, 0.8],
                                       endColor=[1, 0.1, 0.1, 0.3]),
                                  comp("Laser")]),
                       id="tankGunPipe", pos=(0, 0.1, 0.9)),
                   id="tankTurret", pos=(0, 1.8, -0.2)),
               obj("BoardingZone", comps=[comp("BoxCollider", isTrigger=True, size=[6, 3, 9], center=[0, 1.2, 0])]),
               id="tank", tag="Vehicle", pos=TANK_AT,
               comps=[comp("RigidBody", mass=9000, angularDrag=2),
                      comp("BoxCollider", size=[3, 1.4, 6], center=[0, 1, 0]),
                      comp("CarController", status=3, wheels=[f"#tankWheel{i + 1}" for i in range(6)],
                           steeredWheels=4, driveFront=True, driveRear=True, engineForce=60000, maxSpeed=8,
                           maxReverseSpeed=4, brakeForce=40000, rollingForce=3000, maxSteerAngle=30, skidSteer=2.5,
                           wheelRadius=0.45, suspensionLength=0.25, suspensionStiffness=60, grip=4),
                      comp("TankTurretController", id="tankGuns", rotationSpeed=1, turret="#tankTurret", gunPipe="#tankGunPipe",
                           missileProgressBar="#missileProgressBar", missileLoadingBar="#missileLoadingBar",
                           missileObj="@TankMissile", missileSP="#tankMissileSP", missileBtn="#missileBtn",
                           enterTankBtn="#enterTankBtn", laser="#tankLaser")])


def helicopter():
    """The player's helicopter: a capsule body that stands upright when parked or still and lies along its
    heading when it flies, under the behaviour manager with the fly behaviour (flying where the helicopter
    camera looks), the flight model stepped by the player controller with the on-screen controls' codes,
    the airframe the model tilts (with both rotors on it), two exhaust plumes, the dust under it, the rotor
    sound, and the boarding zone around it."""
    olive, dark, glass = [0.25, 0.32, 0.2, 1], [0.08, 0.08, 0.08, 1], [0.35, 0.55, 0.7, 1]

    def exhaust(i, x):
        return obj(f"Exhaust {i}", id=f"heliExhaust{i}", pos=(x, 0.9, -1.2), rot=(-20, 180, 0), active=False,
                   comps=[comp("ParticleSystem", id=f"heliExhaustFx{i}", emissionRate=30, startLifetime=0.6,
                               startSpeed=3, startSize=0.35, coneAngle=10, radius=0.1,
                               startColor=[0.35, 0.35, 0.35, 0.5])])
    airframe = obj("Airframe",
                   obj("Cabin", pos=(0, 0, 0.4), rot=(90, 0, 0), scale=(2.2, 2.4, 2.2),
                       comps=[comp("MeshRenderer", shape=CAPSULE, color=olive)]),
                   obj("Canopy", pos=(0, 0.3, 1.6), scale=(1.6, 1, 1),
                       comps=[comp("MeshRenderer", shape=SPHERE, color=glass)]),
                   obj("TailBoom", pos=(0, 0.4, -3.6), scale=(0.5, 0.5, 5),
                       comps=[comp("MeshRenderer", shape=BOX, color=olive)]),
                   obj("Fin", pos=(0, 1.1, -5.9), scale=(0.15, 1.4, 0.8),
                       comps=[comp("MeshRenderer", shape=BOX, color=olive)]),
                   *[obj(f"Skid {i + 1}", pos=(x, -1.35, 0.2), scale=(0.15, 0.15, 3.6),
                         comps=[comp("MeshRenderer", shape=BOX, color=dark)]) for i, x in enumerate((-1, 1))],
                   obj("MainRotor",
                       obj("Blade 1", scale=(10, 0.06, 0.35), comps=[comp("MeshRenderer", shape=BOX, color=dark)]),
                       obj("Blade 2", scale=(0.35, 0.06, 10), comps=[comp("MeshRenderer", shape=BOX, color=dark)]),
                       id="heliMainRotor", pos=(0, 1.35, 0.2),
                       comps=[comp("RotorController", id="heliMainRotorCtl")]),
                   obj("TailRotor",
                       obj("Blade", scale=(0.06, 1.8, 0.25), comps=[comp("MeshRenderer", shape=BOX, color=dark)]),
                       id="heliTailRotor", pos=(0.25, 1.1, -5.9),
                       comps=[comp("RotorController", id="heliTailRotorCtl", axis=[1, 0, 0])]),
                   exhaust(1, -0.45), exhaust(2, 0.45),
                   id="heliBody")
    dust = obj("Dust", id="heliDust", rot=(-90, 0, 0),
               comps=[comp("ParticleSystem", emissionRate=0, startLifetime=1.2, startSpeed=4, startSize=0.8,
                           coneAngle=80, radius=3, gravityModifier=0.1, playOnAwake=False,
                           startColor=[0.7, 0.62, 0.5, 0.45]),
                      comp("DustController", id="heliDustCtl", maxHeight=12, maxRate=80)])
    sound = obj("RotorSound", comps=[comp("AudioSource", id="heliSound", clip="heli_rotor", loop=True,
                                          playOnAwake=False)])
    zone = obj("BoardingZone", comps=[comp("BoxCollider", isTrigger=True, size=[8, 4, 12], center=[0, 0, -1])])
    return obj("Heli", airframe, dust, sound, zone, *heli_armament(),
               id="heli", tag="Heli", pos=HELI_AT,
               comps=[comp("RigidBody", mass=1500, drag=1.5, freezeRotation=True), comp("WeaponAlarm", id="heliAlarm"),
                      comp("DamageRelay", target="#heliHP"),
                      comp("CapsuleCollider", id="heliCol", radius=1.3, height=3),
                      comp("BehaviourManager", id="heliBehaviours", playerCamera="#heliCam"),
                      comp("FlyBehaviour", id="heliFly", flySpeed=0.2, sprintFactor=2, heliSound="#heliSound",
                           col="#heliCol", enterHeliBtn="#enterHeliBtn"),
                      comp("FlightModel", id="heliModel", tiltTarget="#heliBody", restHeight=1.5),
                      comp("ExhaustController", id="heliExhaust", Exhaust=["#heliExhaustFx1", "#heliExhaustFx2"]),
                      comp("HelicopterSoundController", id="heliSoundCtl", HelicopterSound="#heliSound"),
                      comp("HelicopterPlayerController", id="heliPlayer", InputController="#heliInput",
                           PhysicsModel="#heliModel", DustAirController="#heliDustCtl",
                           ExhaustController="#heliExhaust", HelicopterSound="#heliSoundCtl",
                           MainRotorController="#heliMainRotorCtl", SubRotorController="#heliTailRotorCtl",
                           WeaponController="#heliRack", enterHeliBtn="#enterHeliBtn")])


# ---- the army base's defences: turrets that track the helicopter and targets for its weapons ----------

# Turrets (scenes/templates/Turret.json: an AILook head with a one-gun rack) on the meadow north of the
# base, out of reach (90) of the helicopter parked on the base's pad, and targets ("target", with hit
# points) among the base's buildings; the helicopter's rockets seek both.
TURRETS_AT = ((212, 0, -150), (272, 0, -150), (204, 0, -112), (282, 0, -112), (256, 0, -128))
HELI_TARGETS = (  # name, where, scale, shape
    ("Fuel Tank 1", (228, 1.5, -200), (3, 3, 3), CYLINDER),
    ("Fuel Tank 2", (256, 1.5, -200), (3, 3, 3), CYLINDER),
    ("Radar Mast", (290, 3, -232), (1.2, 6, 1.2), BOX),
    ("Supply Truck", (242, 1.2, -274), (2.4, 2.4, 5), BOX),
)


def heli_armament():
    """What the helicopter fights with: its rack (the minigun under the nose, seeking rockets from the side
    pods), the alarm of who follows it (on the helicopter, which turrets and missiles follow), and its armour:
    the hit points with a trigger skin 5 cm round the hull's capsule, so ground (tagged "Ground") it touches
    costs 50 (parked on the base's raised pad, 30 cm over the ground, the skin stays clear of it, tilted or
    not); hits on the body reach them through the body's DamageRelay. When they run out the helicopter goes
    down with them (HeliCrash)."""
    ignore = ["Heli", "Player"]  # its own blasts spare it and the hero aboard
    rack = obj("Weapons",
               obj("Minigun", id="heliMinigun",
                   comps=[comp("Launcher", WeaponType=1, projectile="@HeliBullet", Ammo=300, AmmoMax=300,
                               interval=0.08, reloadTime=3, spread=0.8, muzzles=["#heliGunMuzzle"], IgnoreTag=ignore,
                               poolAhead=30)]),
               obj("Rockets", id="heliRockets",
                   comps=[comp("Launcher", WeaponType=4, projectile="@HeliRocket", Ammo=8, AmmoMax=8, interval=0.6,
                               reloadTime=4, lockOn=True, lockCos=0.94, lockRange=150,
                               muzzles=["#heliPodL", "#heliPodR"], IgnoreTag=ignore, poolAhead=8)]),
               obj("GunMuzzle", id="heliGunMuzzle", pos=(0, -1.1, 3.2)),
               obj("PodL", id="heliPodL", pos=(-1.9, -0.4, 0.8)),
               obj("PodR", id="heliPodR", pos=(1.9, -0.4, 0.8)),
               id="heliWeapons", comps=[comp("WeaponController", id="heliRack")])
    armour = obj("Armour", id="heliArmour",
                 comps=[comp("CapsuleCollider", isTrigger=True, radius=1.35, height=3.1),
                        comp("PlayerDamageManager", id="heliHP", HP=100, GroundDamage=50, Effect="@FireBlast"),
                        comp("HeliCrash", heli="#heli")])
    return [rack, armour]


HELI_PAD = (234, -262, 250, -246)  # over the army base's painted helipad (tools/make_city.py)


def heli_pad():
    """A concrete platform 30 cm high where the helicopter parks."""
    x0, z0, x1, z1 = HELI_PAD
    return obj("Helipad", id="heliPad", pos=((x0 + x1) / 2, 0.05, (z0 + z1) / 2), scale=(x1 - x0, 0.5, z1 - z0),
               comps=[comp("MeshRenderer", shape=BOX, color=[0.42, 0.42, 0.4, 1]), comp("BoxCollider")])


def heli_combat():
    turrets = [copy("Turret", f"Turret {i + 1}", id=f"turret{i + 1}", pos=at) for i, at in enumerate(TURRETS_AT)]
    targets = [obj(name, id=f"heliTarget{i + 1}", tag="target", pos=at, scale=size,
                   comps=[comp("MeshRenderer", shape=shape, color=[0.55, 0.45, 0.2, 1]),
                          comp("BoxCollider"),
                          comp("DamageManager", HP=80, Effect="@FireBlast")])
               for i, (name, at, size, shape) in enumerate(HELI_TARGETS)]
    return obj("Army Base Defences", heli_pad(), *turrets, *targets, id="heliCombat")


# ---- garages, the chosen car and the vehicle screen ---------------------------------------------------

# Garages on the avenue through the centre, their gates facing it (east): (where, what they show).
GARAGES = [((-18, 0, -114), ["@SportsCar", "@Buggy", "@Motorbike"]),
           ((-18, 0, 98), ["@Motorbike", "@Bicycle", "@SportsCar"])]
GARAGE_SIZE = (9, 4, 10.4)  # width, height, depth (local x, y, z); the gate is on the +z side


def garages():
    """Garage buildings with a gate that lifts (scenes/anim/Gate.json moving the door through GateMotion),
    the vehicle shown inside, and a trigger over the floor and the apron in front of the gate."""
    w, h, d = GARAGE_SIZE

    def wall(name, pos, scale):
        return obj(name, layer=GRAPPLE_LAYER, tag="grap", pos=pos, scale=scale,
                   comps=[comp("MeshRenderer", shape=BOX, materials=["Metal shed"]), comp("BoxCollider"),
                          comp("NavSurface", walkable=False)])

    out = []
    for i, (at, stock) in enumerate(GARAGES):
        g = f"garage{i + 1}"
        out.append(obj(f"Garage {i + 1}",
                       wall("Back", (0, h / 2, -d / 2), (w, h, 0.4)),
                       wall("Left", (-w / 2, h / 2, 0), (0.4, h, d)),
                       wall("Right", (w / 2, h / 2, 0), (0.4, h, d)),
                       wall("Roof", (0, h + 0.15, 0), (w + 0.4, 0.3, d + 0.4)),
                       obj("Gate", id=f"{g}Door", pos=(0, h / 2 - 0.05, d / 2), scale=(w - 0.4, h - 0.1, 0.2),
                           comps=[comp("MeshRenderer", shape=BOX, materials=["Orange"]), comp("BoxCollider"),
                                  comp("GateMotion", animator=f"#{g}Gate", openOffset=[0, h - 0.4, 0])]),
                       obj("Spot", id=f"{g}Spot", pos=(0, 0.1, -0.5)),
                       id=g, tag="garage", pos=at, rot=(0, 90, 0),
                       comps=[comp("Animator", id=f"{g}Gate", controller="Gate"),
                              comp("BoxCollider", isTrigger=True, size=[w - 1, 3, d + 3], center=[0, 1.5, 1.5]),
                              comp("GarageShop", instantPoint=f"#{g}Spot", vehicles=stock)]))
    return obj("Garages", *out)


def chosen_car():
    """The car picked in the car chooser waits at the kerb across from the taxi (SelectVehicle)."""
    return obj("Chosen Car",
               copy("LuxurySaloon", "Luxury Saloon", id="chosenLargeCar"),
               copy("HunchbackCoupe", "HunchBack Coupe", id="chosenSmallCar"),
               pos=(-5, 0.1, -32), comps=[comp("SelectVehicle", largeCar="#chosenLargeCar",
                                               smallCar="#chosenSmallCar")])


def drive_screens():
    """What the hero's boarding component shows: the boarding button and the screen while driving."""
    return {"getInButton": "#getInBtn", "vehicleScreen": "#vehicleCanvas", "speedMeter": "#speedMeter"}


def vehicle_screens():
    def pad(name, label, button, id, pos, size, color=(1, 1, 1, 0.5)):
        return obj(name, text("Label", label, size=size, font=32, color=CONTROL_TEXT), id=id,
                   comps=[rect((1, 0), pos, size), comp("Image", color=list(color)),
                          comp("VirtualButton", buttonName=button)])
    board = canvas("VehicleBoardCanvas",
                   pad("GetInButton", "Get In", "GetIn", "getInBtn", (-620, 400), (180, 110)),
                   order=1)
    drive = canvas("VehicleCanvas",
                   # The wheel: a stick that only steers.
                   image("SteeringWheel", id="steeringWheel", anchor=(0, 0), pos=(260, 240), size=(320, 320),
                         color=(1, 1, 1, 0.25), comps=[comp("Joystick", horizontalAxis="Horizontal",
                                                            verticalAxis="", handleRange=120)]),
                   pad("GasPedal", "Gas", "Accelerate", "gasPedal", (-180, 200), (170, 260), (0.6, 1, 0.6, 0.5)),
                   pad("ReversePedal", "Brake", "Reverse", "reversePedal", (-400, 160), (170, 180),
                       (1, 0.6, 0.6, 0.5)),
                   pad("HandbrakeButton", "Hand brake", "Brake", "handbrakeBtn", (-400, 380), (170, 110)),
                   pad("ExitVehicleButton", "Exit", "GetOut", "exitVehicleBtn", (-200, 980), (200, 100)),
                   image("SpeedMeter",
                         text("SpeedValue", "0", id="speedValue", pos=(0, 15), size=(200, 90), font=64),
                         text("SpeedLabel", "KM/H", pos=(0, -45), size=(200, 40), font=26),
                         id="speedMeter", anchor=(0.5, 0), pos=(0, 120), size=(240, 170),
                         color=(0, 0, 0, 0.45), comps=[comp("SpeedMeter", text="#speedValue")]),
                   id="vehicleCanvas", order=1, active=False)
    return [board, drive]


def city_life():
    """The traffic spawner: passers-by and traffic cars kept around the hero, out of his sight; each removes
    itself when far and unseen (DestroyGameObject)."""
    return obj("City Life", id="cityLife",
               comps=[comp("TrafficSpawner", id="trafficSpawner", player="#player", humans=["@Pedestrian"],
                           vehicles=["@TrafficCar"], maxHumans=CITY_PEDESTRIANS, maxVehicles=CITY_CARS,
                           minRadius=40, maxRadius=120)])


CITY_PEDESTRIANS = 30
CITY_CARS = 15


def cameras():
    def cam(name, id, pos, rot, active=True, tag=None, comps=(), depth=0):
        return obj(name, id=id, tag=tag, pos=pos, rot=rot, active=active,
                   comps=[comp("Camera", fieldOfView=60, depth=depth), *comps])
    hx, hy, hz = HERO_START
    return [cam("MainCamera", "mainCam", (hx, hy + 3, hz - 7), (15, 0, 0), tag="MainCamera",
                comps=[comp("AudioListener"), comp("FollowCamera", target="#player", distance=4,
                                                    distanceSlider="#camDistanceSlider"),
                       comp("VehicleCamera", enabled=False)]),
            cam("TankCamera", "tankCam", (TANK_AT[0], TANK_AT[1] + 5, TANK_AT[2] - 12), (15, 0, 0), active=False,
                depth=1),
            # The helicopter's camera circles it under a drag and the helicopter turns with it.
            cam("HeliCamera", "heliCam", (HELI_AT[0], HELI_AT[1] + 3, HELI_AT[2] - 15), (10, 0, 0), active=False,
                depth=1, comps=[comp("OrbitCam", target="#heli", heli="#heli", gpm=GPM, distance=15, xSpeed=0.25,
                                     ySpeed=0.25)]),
            cam("StoreCamera", "storeCam", (0, 2, -26), (5, 180, 0), active=False, depth=2),
            cam("FailCamera", "failCam", (hx + 8, hy + 6, hz - 8), (30, -45, 0), active=False, depth=3,
                comps=[comp("FailCamMotion", moveSpeed=[0.4, 0.1, 0.3], turnSpeed=6)])]


# ---- screens ------------------------------------------------------------------------------------------

CONTROL_TEXT = (0.05, 0.05, 0.1, 1)  # dark labels on the pale, half-clear control faces


def hero_health():
    """The hero's health at the top left of the on-foot screen, and the red that flashes over the screen
    when he is hit (it takes no taps)."""
    flash = obj("HurtFlash", id="hurtFlash", comps=[rect(stretch=True),
                                                   comp("Image", color=[0.85, 0.05, 0.05, 0], raycastTarget=False)])
    bar = obj("HeroHealth",
              obj("Back", comps=[rect(size=(420, 44)), comp("Image", color=[0.05, 0.05, 0.08, 0.75],
                                                           raycastTarget=False)]),
              obj("Fill", id="heroHealthFill",
                  comps=[rect(size=(408, 32)), comp("Image", color=[0.85, 0.12, 0.1, 1], fillMethod=1,
                                                   fillAmount=1, raycastTarget=False)]),
              text("Label", "", id="heroHealthTxt", size=(408, 44), font=30),
              id="heroHealth",
              comps=[rect((0, 1), (170, -50), (420, 44)),
                     comp("HeroHealthBar", gpm=GPM, fill="#heroHealthFill", label="#heroHealthTxt",
                          hurtFlash="#hurtFlash")])
    return flash, bar


def main_canvas():
    flash, health = hero_health()
    controls = obj("PlayerCanvas", health,
                   image("MoveJoyStick", id="moveJoyStick", anchor=(0, 0), pos=(260, 260), size=(320, 320),
                         color=(1, 1, 1, 0.25), comps=[comp("Joystick", horizontalAxis="Horizontal",
                                                            verticalAxis="Vertical", handleRange=100)]),
                   image("CrawlJoyStick", id="crawlJoyStick", anchor=(0, 0), pos=(260, 260), size=(320, 320),
                         color=(1, 1, 1, 0.25), active=False,
                         comps=[comp("Joystick", horizontalAxis="Mouse X1", verticalAxis="Mouse Y1")]),
                   image("Crosshair", id="crosshair", size=(48, 48), color=(1, 1, 1, 0.8),
                         comps=[comp("RopeCrosshair", hook="#player")]),
                   obj("GrabButton", text("Label", "Grab", size=(180, 180), font=36, color=CONTROL_TEXT),
                       id="grabBtn",
                       comps=[rect((1, 0), (-200, 200), (180, 180)), comp("Image", color=[1, 1, 1, 0.5]),
                              comp("VirtualButton", buttonName="grab")]),
                   obj("JumpButton", text("Label", "Jump", size=(150, 150), font=36, color=CONTROL_TEXT),
                       id="jumpBtn",
                       comps=[rect((1, 0), (-420, 180), (150, 150)), comp("Image", color=[1, 1, 1, 0.5]),
                              comp("VirtualButton", buttonName="A")]),
                   button("SprintButton", "Sprint", id="sprintBtn", anchor=(1, 0), pos=(-200, 420),
                          size=(150, 150), press=[call("toggleSprint", "true")],
                          release=[call("toggleSprint", "false")]),
                   button("ResetRopeButton", "Reset", id="resetRopeBtn", anchor=(1, 0), pos=(-420, 360),
                          size=(120, 120), press=[call("toggleResetGrapling", "true")],
                          release=[call("toggleResetGrapling", "false")]),
                   obj("KickButton", text("Label", "Kick", size=(140, 140), font=36, color=CONTROL_TEXT),
                       id="kickBtn",
                       comps=[rect((1, 0), (-420, 540), (140, 140)), comp("Image", color=[1, 1, 1, 0.5]),
                              comp("VirtualButton", buttonName="kick")]),
                   # The follow camera's distance, and a tap that brings it near.
                   obj("CamDistanceSlider", id="camDistanceSlider",
                       comps=[rect((0, 1), (260, -150), (320, 40)), comp("Image", color=[1, 1, 1, 0.35]),
                              comp("Slider", minValue=2, maxValue=8, value=4,
                                   onValueChanged=["#mainCam.takeDistanceFromSlider()"])]),
                   obj("GrenadeButton", text("Label", "Grenade", size=(140, 140), font=30, color=CONTROL_TEXT),
                       id="grenadeBtn",
                       comps=[rect((1, 0), (-200, 640), (140, 140)), comp("Image", color=[1, 1, 1, 0.5]),
                              comp("VirtualButton", buttonName="grenade"), comp("ModeOnly", mode=1)]),
                   obj("ReloadButton", text("Label", "Reload", size=(140, 140), font=30, color=CONTROL_TEXT),
                       id="reloadBtn",
                       comps=[rect((1, 0), (-360, 640), (140, 140)), comp("Image", color=[1, 1, 1, 0.5]),
                              comp("VirtualButton", buttonName="reload"), comp("ModeOnly", mode=1)]),
                   button("CamNearButton", "Near", call("camDistance"), id="camNearBtn", anchor=(0, 1),
                          pos=(480, -150), size=(100, 60)),
                   # The powers by the names the power shop gives them; every control clears the banner. The
                   # powers bind them once they are built.
                   # The powers by the names the power shop gives them, hidden until the controller shows the
                   # active one; every control clears the banner.
                   button("AirThrowButton", "Air Power", id="airThrowBtn", anchor=(1, 0), pos=(-620, 180),
                          size=(140, 140), active=False, press=[call("toggleAirThrow", "true")],
                          release=[call("toggleAirThrow", "false")]),
                   button("FireFromAboveButton", "Fire Power", call("showHadukin2"), id="fireFromAboveBtn",
                          anchor=(1, 0), pos=(-620, 180), size=(140, 140), active=False),
                   button("HaduKinButton", "Snow Power", call("showHadukin"), id="haduKinBtn", anchor=(1, 0),
                          pos=(-620, 180), size=(140, 140), active=False),
                   button("ElectroKinButton", "Electric Power", call("showHadukin3"), id="electroKinBtn",
                          anchor=(1, 0), pos=(-620, 180), size=(140, 140), active=False),
                   id="playerCanvas", comps=[rect(stretch=True)])
    dialog = obj("Dialog",
                 obj("DialogBox", id="dialogBox",
                     comps=[rect(size=(1100, 420)), comp("Image", color=[0.05, 0.08, 0.15, 0.95]),
                            comp("Animator", controller="Dialog")]),
                 text("DialogText", "", id="dialogText", pos=(0, 50), size=(1000, 200), font=44),
                 button("OkButton", "OK", "#dialog.scaleDown", id="dialogOkBtn", pos=(0, -130), back=True),
                 id="dialog", active=False,
                 comps=[rect(stretch=True), comp("Modal"), comp("DialogScript", dialogText="#dialogText")])
    return canvas("MainCanvas",
                  flash, controls,
                  minimap(),
                  obj("CoinBar",
                      image("CoinIcon", anchor=(0, 0.5), pos=(10, 0), size=(60, 60), color=(1, 0.8, 0.1, 1)),
                      text("PlayerCurrency", "0", id="playerCurrency", anchor=(1, 0.5), size=(220, 70), font=44,
                           align=5),
                      comps=[rect((0.5, 1), (0, -30), (320, 80), pivot=(0.5, 1))]),
                  button("PauseButton", "II", call("pauseGame"), id="pauseBtn", anchor=(0, 1), pos=(30, -30),
                         size=(110, 110)),
                  text("ObjectiveText", "", id="objectiveTxt", anchor=(0.5, 1), pos=(0, -130), size=(1200, 70),
                       active=False),
                  job_display(),
                  dialog,
                  id="mainCanvas", order=1)


def minimap():
    """The map in the top right corner: the roads around the hero, marks of cars and jobs, the objective's pin
    (wherever the arrow points)."""
    return obj("Minimap", id="minimap", comps=[
        rect((1, 1), (-40, -40), (260, 260)),
        comp("Minimap", mapSize=2 * city_map.HALF, range=220, follow="#player", color=[1, 1, 1, 0.9]),
        comp("MinimapObjective", arrow="#arrow", minimap="#minimap")])


def job_display():
    """A city job's line and, under it, its clock: both shown while a job runs and hidden with its line."""
    clock = obj("JobTimer", id="jobTime",
                comps=[rect((0.5, 0), (0, -10), (260, 70), pivot=(0.5, 1)), comp("Text", text="5:00", fontSize=48),
                       comp("Timer", text="#jobTime")])
    line = text("JobText", "", id="jobTxt", anchor=(0.5, 1), pos=(0, -200), size=(1200, 70), active=False)
    line["children"] = [clock]
    return line


def vehicle_canvases():
    return [canvas("TankCanvas",
                   # Left thumb drives, right thumb aims and fires.
                   image("TankDriveStick", id="tankDriveStick", anchor=(0, 0), pos=(260, 260), size=(320, 320),
                         color=(1, 1, 1, 0.25), comps=[comp("Joystick", horizontalAxis="Horizontal",
                                                            verticalAxis="Vertical", handleRange=100)]),
                   image("TankStick", id="tankStick", anchor=(1, 0), pos=(-620, 260), size=(320, 320),
                         color=(1, 1, 1, 0.25), comps=[comp("Joystick", horizontalAxis="Camera X",
                                                            verticalAxis="Camera Y")]),
                   button("ExitTankButton", "Exit", call("exitTank"), id="exitTankBtn", anchor=(1, 1),
                          pos=(-200, -100), size=(200, 100)),
                   button("MissileButton", "Fire", "#tankGuns.toggleRocket(1)", id="missileBtn",
                          anchor=(1, 0), pos=(-220, 220), size=(220, 220), color=(0.75, 0.2, 0.1, 1)),
                   image("MissileProgressBar",
                         # A radial fill, empty until the first shot's recharge.
                         obj("MissileLoadingBar", id="missileLoadingBar",
                             comps=[rect(size=(200, 200)), comp("Image", color=[1, 0.8, 0.2, 0.8], fillMethod=3,
                                                                fillAmount=0)]),
                         id="missileProgressBar", anchor=(1, 0), pos=(-220, 470), size=(220, 220),
                         color=(0.1, 0.1, 0.1, 0.5), active=False),
                   id="tankCanvas", order=1, active=False),
            canvas("TankBoardCanvas",
                   button("EnterTankButton", "Enter", call("enterTank"), id="enterTankBtn", anchor=(1, 0),
                          pos=(-420, 220), size=(200, 110), active=False),
                   order=1),
            heli_canvas(),
            canvas("HeliBoardCanvas",
                   button("EnterHeliButton", "Enter", call("enterHeli"), id="enterHeliBtn", anchor=(1, 0),
                          pos=(-420, 220), size=(200, 110), active=False),
                   order=1)]


def heli_canvas():
    """The helicopter's screen, shown while the hero flies it: the left stick flies it where the camera looks
    (a drag elsewhere turns the camera), the right stick turns it and climbs or sinks, the engine stick
    beside it runs the engine up or down; Fire (held) fires and Weapon switches; Boost sprints. Its input
    controller reads these while the screen is up."""
    def stick(name, id, pos, size, h, v, reach=100):
        return image(name, id=id, anchor=(0, 0) if pos[0] > 0 else (1, 0), pos=pos, size=size,
                     color=(1, 1, 1, 0.25), comps=[comp("Joystick", horizontalAxis=h, verticalAxis=v,
                                                        handleRange=reach)])

    def held(name, label, input_name, id, pos, size, color=(1, 1, 1, 0.5)):
        return obj(name, text("Label", label, size=size, font=34, color=CONTROL_TEXT), id=id,
                   comps=[rect((1, 0), pos, size), comp("Image", color=list(color)),
                          comp("VirtualButton", buttonName=input_name)])
    return canvas("HeliCanvas",
                  stick("HeliFlyStick", "heliFlyStick", (260, 260), (320, 320), "Horizontal", "Vertical"),
                  stick("HeliTurnStick", "heliTurnStick", (-620, 260), (300, 300), "TurnForce", "Shift"),
                  stick("HeliEngineStick", "heliEngineStick", (-360, 560), (110, 260), "", "Energy", 90),
                  held("HeliFireButton", "Fire", "Fire2", "heliFireBtn", (-200, 220), (200, 200),
                       (0.95, 0.4, 0.3, 0.7)),
                  held("HeliWeaponButton", "Weapon", "Fire1", "heliWeaponBtn", (-200, 450), (160, 120)),
                  held("HeliBoostButton", "Boost", "Sprint", "heliBoostBtn", (-200, 600), (160, 120)),
                  button("ExitHeliButton", "Exit", call("exitHeli"), id="exitHeliBtn", anchor=(1, 1),
                         pos=(-200, -100), size=(200, 100)),
                  heli_controls_switch(),
                  gyroscope(),
                  heli_hud(),
                  obj("HeliInput", comps=[comp("InputModel", id="heliInputModel"),
                                          comp("InputController", id="heliInput", InputModel="#heliInputModel",
                                               isMobile=True)]),
                  id="heliCanvas", order=1, active=False)


def heli_controls_switch():
    """The button between the helicopter's on-screen and keyboard controls, named after those in use; the
    sticks and buttons only the on-screen model reads show with it alone."""
    b = button("HeliControlsButton", None, "#heliControlsSwitch.Switch()", id="heliControlsBtn", anchor=(0, 1),
               pos=(240, -420), size=(300, 80),
               children=[text("Label", "Controls: Touch", id="heliControlsTxt", size=(300, 80), font=28)])
    b["components"].append(comp("ControlsSwitch", id="heliControlsSwitch", input="#heliInput",
                                label="#heliControlsTxt",
                                touchOnly=["#heliTurnStick", "#heliEngineStick", "#heliFireBtn", "#heliWeaponBtn"]))
    return b


def heli_hud():
    """The helicopter's read-outs, bound to the helicopter by the game controller: hit points (top left),
    the weapon's icon, ammunition and reload bar (top), the radar and missile warnings under them (hidden
    until a turret tracks or a missile follows), the engine label the Info button hides while held, and a
    button for the next weapon up."""
    red = (0.85, 0.1, 0.08, 0.85)
    hp = obj("HitPoints",
             obj("Back", comps=[rect(size=(420, 44)), comp("Image", color=[0.05, 0.05, 0.08, 0.75],
                                                          raycastTarget=False)]),
             obj("Fill", id="heliHpBar", comps=[rect(size=(408, 32)),
                                                comp("Image", color=[0.2, 0.8, 0.3, 1], fillMethod=1,
                                                     fillAmount=1, raycastTarget=False)]),
             text("Value", "0", id="heliHpTxt", size=(408, 44), font=30),
             comps=[rect((0, 1), (240, -60), (420, 44))])
    weapon = obj("Weapon",
                 # The standard gun's icon until the first weapon change.
                 obj("Icon", id="heliWeaponIcon",
                     comps=[rect((0.5, 0.5), (-110, 0), (100, 100)),
                            comp("Image", color=[1, 1, 1, 0.9], sprite="WeaponCannon", raycastTarget=False)]),
                 text("Ammo", "0/0", id="heliAmmoTxt", pos=(40, 10), size=(180, 60), font=40),
                 image("ReloadBack", pos=(40, -38), size=(180, 14), color=(0.05, 0.05, 0.08, 0.75)),
                 obj("Reload", id="heliReloadBar",
                     comps=[rect((0.5, 0.5), (40, -38), (176, 10)),
                            comp("Image", color=[1, 0.8, 0.2, 1], fillMethod=1, fillAmount=1,
                                 raycastTarget=False)]),
                 comps=[rect((0.5, 1), (-60, -150), (360, 120))])
    radar = image("RadarAlarm", text("Label", "RADAR", size=(260, 64), font=40), id="heliRadarAlarm",
                  anchor=(0.5, 1), pos=(-140, -260), size=(260, 64), color=red, active=False)
    rocket = image("RocketAlarm", text("Label", "MISSILE", size=(260, 64), font=40), id="heliRocketAlarm",
                   anchor=(0.5, 1), pos=(140, -260), size=(260, 64), color=red, active=False)
    engine = text("EngineForce", "ENGINE", id="heliEngineTxt", anchor=(0, 1), pos=(240, -120), size=(420, 50),
                  font=30)
    lift, climb, height = heli_instruments()
    info = button("InfoButton", "Info", id="heliInfoBtn", anchor=(0, 1), pos=(100, -190), size=(140, 80),
                  press=["#heliHudCtl.ShowInfo()"], release=["#heliHudCtl.HideInfo()"])
    up = button("WeaponUpButton", "Weapon +", "#heliHudCtl.SwitchUpWeapon()", id="heliWeaponUpBtn",
                anchor=(0.5, 1), pos=(220, -150), size=(180, 90))
    icons = [f"Weapon{k}" for k in ("Minigun", "MiniRocket", "Mortar", "Rocket", "Bomb", "Cannon")]
    return obj("PlayerUI", hp, weapon, radar, rocket, engine, lift, climb, height, info, up, id="heliHud",
               active=False,
               comps=[rect(stretch=True),
                      comp("FlightReadout", id="heliReadout", engineView="#heliEngineTxt", liftView="#heliLiftTxt",
                           climbView="#heliClimbTxt", heightView="#heliHeightTxt"),
                      comp("UIGameController", id="heliHudCtl", PlayerUI="#heliHud", EngineForceView="#heliEngineTxt",
                           UpDragView="#heliLiftTxt", HeigthUpView="#heliClimbTxt", HeigthView="#heliHeightTxt",
                           WeaponIcon="#heliWeaponIcon", BulletCount="#heliAmmoTxt", ReloadProcess="#heliReloadBar",
                           WeaponIcons=icons, EnemyRadarAlarm="#heliRadarAlarm", RocketAlarm="#heliRocketAlarm",
                           HpValueText="#heliHpTxt", HpIcon="#heliHpBar")])


def heli_instruments():
    """The flight read-outs under the Info button: lift, climb and height over the ground, written with the
    engine's from the helicopter's flight model."""
    lines = (("Lift", "LIFT -", "heliLiftTxt", -260), ("Climb", "CLIMB -", "heliClimbTxt", -300),
             ("Height", "ALT -", "heliHeightTxt", -340))
    return [text(name, label, id=id, anchor=(0, 1), pos=(240, y), size=(420, 40), font=28)
            for name, label, id, y in lines]


def heli_game():
    """The helicopter's game controller: binds the helicopter screen's read-outs and instruments to the
    helicopter."""
    return obj("HeliGame", comps=[comp("HeliGameController", player="#heliPlayer", display="#heliHudCtl",
                                       readout="#heliReadout")])


def gyroscope():
    """The helicopter's attitude indicator: a pitch ladder that slides and a roll bar that turns, with their
    angles."""
    return image("Gyroscope",
                 image("PitchLadder", id="pitchLadder", size=(24, 180), color=(0.3, 1, 0.4, 0.8)),
                 image("RollBar", id="rollBar", size=(200, 8), color=(1, 1, 1, 0.9)),
                 text("PitchAngle", "0*", id="pitchAngleTxt", pos=(-150, 0), size=(120, 50), font=32),
                 text("RollAngle", "0*", id="rollAngleTxt", pos=(150, 0), size=(120, 50), font=32),
                 anchor=(0.5, 0), pos=(0, 200), size=(300, 220), color=(0, 0, 0, 0.35),
                 comps=[comp("GyroscopeViewController", TargetPlayer="#heli", VerticalAngle="#pitchAngleTxt",
                             HorisontalAngle="#rollAngleTxt", Vertical="#pitchLadder", Horisontal="#rollBar")])


def panels_canvas():
    pause = panel("PausePanel",
                  text("Title", "PAUSED", pos=(0, 220), font=64),
                  button("ResumeButton", "Resume", call("resumeGame"), id="resumeBtn", pos=(0, 80), back=True),
                  button("RestartButton", "Restart", call("restartGame"), id="pauseRestartBtn", pos=(0, -40)),
                  button("MainMenuButton", "Main Menu", call("toMainMenu"), id="pauseMenuBtn", pos=(0, -160)),
                  id="pausePanel", modal=True)
    fail = panel("LevelFailPanel",
                 text("Title", "MISSION FAILED!", pos=(0, 220), font=64),
                 button("RestartButton", "Restart", call("restartGame"), id="failRestartBtn", pos=(-200, 40)),
                 button("MainMenuButton", "Main Menu", call("toggleConfirmPanel", 1), id="failMenuBtn",
                        pos=(200, 40)),
                 button("SkipButton", "Skip Level", call("ShowRewardedAd"), id="skipBtn", pos=(0, -120),
                        size=(420, 100), color=(0.7, 0.33, 0, 1)),
                 text("RewardText", "", id="rewardText", pos=(0, -240), size=(860, 70), font=32),
                 id="levelFailPanel", modal=True)
    confirm = panel("ConfirmPanel",
                    text("Question", "Leave the level?", pos=(0, 120), font=52),
                    button("YesButton", "Yes", call("toMainMenu"), id="confirmYesBtn", pos=(-180, -80)),
                    button("NoButton", "No", call("toggleConfirmPanel", 0), id="confirmNoBtn", pos=(180, -80),
                           back=True),
                    id="confirmPanel", size=(760, 440), modal=True)
    complete = panel("LevelCompletePanel",
                     text("Title", "MISSION COMPLETE!", pos=(0, 220), font=64),
                     text("CompletionRewardText", "", id="completionRewardTxt", pos=(0, 110), size=(860, 80),
                          font=44),
                     button("NextButton", "Continue", call("completeContinue"), id="nextBtn", pos=(0, -20)),
                     button("RestartButton", "Restart", call("restartGame"), id="LCRestartBtn",
                            pos=(-200, -160)),
                     button("MainMenuButton", "Main Menu", call("toMainMenu"), id="LCMMBtn", pos=(200, -160)),
                     id="levelCompletePanel", modal=True)
    rate = panel("RateUsPanel",
                 text("Question", "Enjoying the game? Rate us!", pos=(0, 120), size=(700, 80), font=44),
                 button("RateButton", "Rate", call("RateUs"), id="rateBtn", pos=(-180, -80)),
                 button("LaterButton", "Later", call("toggleRatePanel", 0), id="rateLaterBtn", pos=(180, -80),
                        back=True),
                 id="rateUsPanel", size=(760, 440), modal=True)
    # The advert views: their components are switched on by the screens that show adverts.
    native = obj("NativeAd", id="nativeAd", comps=[rect((0.5, 0), (0, 20), (900, 200), pivot=(0.5, 0)),
                                                  comp("NativeAdView", enabled=False)])
    icon = obj("IconAd", id="iconAd", comps=[rect((1, 0.5), (-20, 0), (160, 160), pivot=(1, 0.5)),
                                            comp("IconAdView", enabled=False)])
    return canvas("PanelsCanvas", pause, fail, confirm, complete, rate, native, icon, id="panelsCanvas", order=5)


def store_canvas():
    """The in-game shop: the costume and power panels of tools/menu_panels.py, returning to the gameplay screen."""
    return canvas("StoreCanvas",
                  *menu_panels.shop_panels(gameplay=True, main_panel="#mainCanvas"),
                  button("CloseButton", "Close", call("hideStoreCanvas"), id="storeCloseBtn", anchor=(1, 1),
                         pos=(-160, -80), size=(200, 100), back=True),
                  id="storeCanvas", order=3, active=False)


# ---- powers -------------------------------------------------------------------------------------------

def powers():
    """The air power's object (the throw is the hero's animation); the other powers' effects are templates
    (scenes/templates/HaduKin, FireFromAbove, ElectroKin), built from the effects kit's fire projectiles."""
    return [obj("AirThrowPower", id="airThrowPower", active=False,
                comps=[comp("MeshRenderer", shape=SPHERE, color=[0.8, 0.9, 1, 0.6])])]


# ---- the two managers ---------------------------------------------------------------------------------

def level_manager():
    lm = comp("LevelManager", testMode=False, gpm=GPM,
              levels=[f"#level{n}" for n in LEVELS],
              startingPoints=[f"#start{n}" for n in LEVELS],
              taxiPassengers="#taxiPassengers", policePassengers="#policePassengers",
              ambulancePassengers="#ambulancePassengers", busPassengers="#busPassengers", garbage="#garbage",
              taxiPassengerSP=[f"#pickup{i + 1}" for i in range(len(JOB_SPOTS))],
              taxiPassengerDest=[f"#destination{i + 1}" for i in range(len(JOB_SPOTS))],
              ambulanceDest="#ambulanceDest", missionStartPoints="#missionStartPoints",
              missionDestinations="#missionDestinations", mode=2, level=1, character=1, power=1)
    return obj("LevelManager", id="lm", comps=[lm])


# The controller's scene wiring is the "Scene wiring" block of its reflect(): every field there refers to the
# scene object of the same id unless WIRING_BY_HAND says otherwise, so the field list is written only in C++.
CONTROLLER_SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                 "game", "flow", "GamePlayManager.cpp")
WIRING_BY_HAND = {
    "injuredCivilian": [f"#injuredCivilian{i + 1}" for i in range(3)],
    "storeCanvas": ["#storeCanvas", "#storeCostumePanel", "#storePowerPanel"],
    "dialogScript": "#dialog",
    "haduKinObj": "@HaduKin",
    "fireFromAboveObj": "@FireFromAbove",
    "electroKinObj": "@ElectroKin",
}


def controller_wiring():
    with open(CONTROLLER_SOURCE, encoding="utf-8") as f:
        source = f.read()
    block = re.search(r"// Scene wiring:.*?;", source, re.S)
    if not block:
        sys.exit(f"make_gameplay_scene: no \"// Scene wiring:\" block in {CONTROLLER_SOURCE}'s reflect()")
    names = re.findall(r'\.field\("(\w+)"', block.group(0))
    unknown = set(WIRING_BY_HAND) - set(names)
    if unknown:
        sys.exit(f"make_gameplay_scene: WIRING_BY_HAND names fields the controller does not wire: {sorted(unknown)}")
    return {n: WIRING_BY_HAND.get(n, f"#{n}") for n in names}


def gameplay_manager():
    return obj("GamePlayManager", id="gpm", comps=[comp("GamePlayManager", **controller_wiring())])


def check_ids(objects, fields):
    """Every "#id" the controller is wired to names an object or component of the scene."""
    found = ids_in(objects)
    refs = [r for v in fields.values() for r in (v if isinstance(v, list) else [v])]
    missing = sorted({r[1:] for r in refs if r.startswith("#") and r[1:] not in found})
    if missing:
        sys.exit(f"make_gameplay_scene: the controller is wired to ids the scene lacks: {', '.join(missing)}")


# ---- the scene ----------------------------------------------------------------------------------------

def scene():
    level_objects, start_points = levels()
    places, starters, contents, spots, job_figures, ambulance = free_mode()
    objects = [
        city(),
        obj("Music", id="music", tag="Music",
            comps=[comp("AudioSource", clip="city_theme", loop=True, playOnAwake=True, volume=1.0,
                        spatial=False)]),
        level_objects, start_points, places, starters, contents, spots, job_figures, ambulance,
        city_objectives(), shop_question_canvas(),
        level_manager(),   # before the controller: start order is scene order
        gameplay_manager(),
        hero(), *vehicles(), garages(), chosen_car(), city_life(), path_walkers(), *powers(), *cameras(),
        heli_combat(),  # the army base's turrets and targets
        main_canvas(), *vehicle_canvases(), *vehicle_screens(), panels_canvas(), store_canvas(),
        *menu_panels.gameplay_components(),
    ]
    check_ids(objects, controller_wiring())
    return {"name": "GamePlay", "objects": objects}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "scenes", "GamePlay.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write(dump(dress(scene())))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
