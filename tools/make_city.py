#!/usr/bin/env python3
"""Writes scenes/templates/City.json, the city the gameplay scene stands in, from tools/city_layout.py.

    tools/make_city.py            writes scenes/templates/City.json beside this tool's repository
    tools/make_city.py OUT.json   writes there instead

What it makes: the ground, the river and its bridges, the roads with their sidewalks, every district's
buildings (on the grapple layer), parks, the castle, the farm and the army base, loose props the rope can
pull, and the road network that traffic drives on (RoadNode chains between Junctions). The ground, roads
and sidewalks are floor for the navigation bake; buildings carve it; the Shanti Building's roof is floor too.

The same layout gives the same city every run (seeded). It checks itself as it goes: no building stands on
a road or on a named spot, and the road network lets a car get from any junction to any other one that is
not a dead end. Standard library only.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import city_layout as L  # noqa: E402
from scene_json import BOX, CYLINDER, SPHERE, comp, dump, obj  # noqa: E402

SIDEWALK_TOP = 0.12
ROAD_TOP = 0.04
ZEBRA_AREA = 2  # the navigation area of the zebra crossings (roads are 1, sidewalks and paving 0)
ZEBRA_BAND = 2.5  # how deep a crossing's stripes reach into the junction from its side, metres
CROSSING_RISE = 0.02  # a junction's crossings over the roads' own markings, clear of their depth
NODE_SPACING = 30  # at most this far between two nodes of a way
BLOCK_MARGIN = 2   # between a sidewalk and the buildings behind it


def r1(v):
    """Coordinates to the centimetre, so the file stays short and diffs stay quiet."""
    return round(v, 2) + 0.0


def vec(*v):
    return tuple(r1(x) for x in v)


# ---- building blocks of the city ---------------------------------------------------------------------

def solid(name, center, size, material, layer=None, tag=None, nav="obstacle", collider=True, shape=BOX,
          rot=None, children=(), area=None, id=None):
    """A static piece of the city: drawn, in the way (a box collider), and known to the navigation bake."""
    comps = [comp("MeshRenderer", shape=shape, materials=[material])]
    if collider:
        comps.append(comp("BoxCollider"))
    if nav == "obstacle":
        comps.append(comp("NavSurface", walkable=False))
    elif nav == "floor":
        comps.append(comp("NavSurface", **({"area": area} if area else {})))
    return obj(name, *children, id=id, tag=tag, layer=layer, pos=vec(*center), rot=rot, scale=vec(*size),
               comps=comps)


def building(name, x, z, w, d, h, material, **kw):
    return solid(name, (x, h / 2, z), (w, h, d), material, layer=L.GRAPPLE_LAYER, tag="grap", **kw)


def slab(name, x0, z0, x1, z1, top, material, area=None, tag=None, thickness=0.1):
    """A flat walkable plate (road, sidewalk, paving, grass) whose top is at `top`."""
    return solid(name, ((x0 + x1) / 2, top - thickness / 2, (z0 + z1) / 2), (x1 - x0, thickness, z1 - z0),
                 material, nav="floor", collider=False, area=area, tag=tag)


class Keepout:
    """Rectangles nothing may be built on: roads, sidewalks, named spots, open lots."""

    def __init__(self):
        self.rects = []

    def add(self, x0, z0, x1, z1):
        self.rects.append((min(x0, x1), min(z0, z1), max(x0, x1), max(z0, z1)))

    def spot(self, p, radius):
        self.add(p[0] - radius, p[2] - radius, p[0] + radius, p[2] + radius)

    def hits(self, x0, z0, x1, z1):
        return any(x0 < b[2] and b[0] < x1 and z0 < b[3] and b[1] < z1 for b in self.rects)


# ---- the road network --------------------------------------------------------------------------------

class Roads:
    """Lines of road (avenues, streets, bridges, the country road, spurs), cut into ways at junctions."""

    def __init__(self):
        self.lines = []  # (axis, fixed, lo, hi, width, direction); direction 0 two-way, +1/-1 one-way
        for a in L.AVENUES:
            self.add("avenue", a, L.STREETS[0], L.STREETS[-1])
        for s in L.STREETS:
            self.add("street", s, L.AVENUES[0], L.COUNTRY_ROAD if s in L.BRIDGE_STREETS else L.AVENUES[-1])
        self.add("avenue", L.COUNTRY_ROAD, L.BRIDGE_STREETS[0], L.BRIDGE_STREETS[-1], L.COUNTRY_WIDTH)
        for (sx, sz), (ex, ez) in L.SPURS:
            # Dead ends are two-way whatever the line they leave: a car must get out again.
            if sx == ex:
                self.add("avenue", sx, sz, ez, L.COUNTRY_WIDTH if sx == L.COUNTRY_ROAD else L.ROAD_WIDTH, False)
            else:
                self.add("street", sz, sx, ex, L.ROAD_WIDTH, False)
        self.junctions = self.find_junctions()

    def add(self, axis, fixed, a, b, width=None, one_way=True):
        direction = L.ONE_WAY.get((axis, fixed), 0) if one_way else 0
        if width is None:
            width = L.ONE_WAY_WIDTH if direction else L.ROAD_WIDTH
        self.lines.append((axis, fixed, min(a, b), max(a, b), width, direction))

    @staticmethod
    def point(axis, fixed, t):
        return (fixed, t) if axis == "avenue" else (t, fixed)

    def on_line(self, line, p):
        axis, fixed, lo, hi = line[:4]
        f, t = (p[0], p[1]) if axis == "avenue" else (p[1], p[0])
        return f == fixed and lo <= t <= hi

    def find_junctions(self):
        pts = set()
        for axis, fixed, lo, hi, _, _ in self.lines:
            pts.add(self.point(axis, fixed, lo))
            pts.add(self.point(axis, fixed, hi))
        for a in self.lines:
            for b in self.lines:
                if a[0] == "avenue" and b[0] == "street":
                    p = (a[1], b[1])
                    if self.on_line(a, p) and self.on_line(b, p):
                        pts.add(p)
        return sorted(pts)

    def ways(self):
        """(start, end, width, one_way, line) for every stretch between two junctions, start to end being the
        way traffic runs on a one-way line (and the smaller coordinate first on a two-way one)."""
        out = []
        for line in self.lines:
            axis, fixed, lo, hi, width, direction = line
            ts = sorted({(p[1] if axis == "avenue" else p[0]) for p in self.junctions if self.on_line(line, p)})
            for t0, t1 in zip(ts, ts[1:]):
                a, b = self.point(axis, fixed, t0), self.point(axis, fixed, t1)
                if direction < 0:
                    a, b = b, a
                out.append((a, b, width, direction != 0, line))
        return out

    def width_at(self, p, except_line):
        """The widest other road crossing at junction p (0 when none does)."""
        return max([ln[4] for ln in self.lines if ln is not except_line and self.on_line(ln, p)], default=0)


def network(roads):
    """The RoadNode chains and Junction objects, checked for what traffic needs of them."""
    ways = roads.ways()
    degree = {p: 0 for p in roads.junctions}
    for a, b, *_ in ways:
        degree[a] += 1
        degree[b] += 1
    jid = {p: f"j{i + 1}" for i, p in enumerate(roads.junctions)}
    leaving = {p: [] for p in roads.junctions}   # (node id, mode) cars may leave p by
    arriving = {p: [] for p in roads.junctions}  # (node id, travel direction) of ways ending at p
    way_objs, node_count = [], 0
    for wi, (a, b, width, one_way, line) in enumerate(ways):
        dx, dz = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dz)
        ux, uz = dx / length, dz / length

        def reach(p):  # a junction's mouth: dead ends are short, crossings clear the other road
            other = roads.width_at(p, line)
            return 4 if degree[p] == 1 else other / 2 + L.SIDEWALK + 1
        s0, s1 = reach(a), length - reach(b)
        n = max(2, math.ceil((s1 - s0) / NODE_SPACING) + 1)
        ids = [f"n{node_count + i + 1}" for i in range(n)]
        node_count += n
        half = width / 2 - 1.5  # room for a car's half width
        nodes = []
        for i in range(n):
            s = s0 + (s1 - s0) * i / (n - 1)
            nodes.append(obj(str(i + 1), id=ids[i], pos=vec(a[0] + ux * s, 0, a[1] + uz * s), comps=[comp(
                "RoadNode", previousNode="#" + (ids[i - 1] if i else jid[a]),
                nextNode="#" + (ids[i + 1] if i + 1 < n else jid[b]), widthDistance=r1(half),
                nodeState="PreviousPoint" if i < n / 2 else "NextPoint",
                mode="OnWay" if one_way else "TwoWay")]))
        way_objs.append(obj(f"Way {wi + 1}", *nodes))
        leaving[a].append((ids[0], 0 if one_way else 1))
        arriving[b].append((ids[-1], (ux, uz), width))
        if not one_way:
            leaving[b].append((ids[-1], 1))
            arriving[a].append((ids[0], (-ux, -uz), width))

    # Traffic must get from any junction to any other that is not a dead end.
    succ = {p: set() for p in roads.junctions}
    for a, b, _, one_way, _ in ways:
        succ[a].add(b)
        if not one_way:
            succ[b].add(a)
    through = [p for p in roads.junctions if degree[p] > 1]
    for start in through:
        seen, todo = {start}, [start]
        while todo:
            for q in succ[todo.pop()] - seen:
                seen.add(q)
                todo.append(q)
        missing = [p for p in roads.junctions if p not in seen]
        if missing:
            sys.exit(f"make_city: from junction {start} no car reaches {missing}")

    junctions, light_count = [], 0
    for p in roads.junctions:
        out = leaving[p]
        if not 1 <= len(out) <= 4:
            sys.exit(f"make_city: junction {p} has {len(out)} ways out; a junction takes 1 to 4")
        for node, *_ in arriving[p]:
            if len(out) > 1 and all(w == node for w, _ in out):
                sys.exit(f"make_city: a car arriving at {p} by {node} could only turn back")
        fields = {"ways": len(out)}
        for k, (node, mode) in enumerate(out):
            fields[f"way{k + 1}"] = "#" + node
            fields[f"way{k + 1}Mode"] = mode
        fields["incoming"] = ["#" + node for node, *_ in arriving[p]]
        lights = []
        signalled = degree[p] == 4 and abs(p[0]) <= 80 and abs(p[1]) <= 160
        if signalled:
            for node, (ux, uz), width in arriving[p]:
                # On the right-hand corner before the junction, facing the arriving cars.
                reach = roads.width_at(p, None) / 2 + 2
                cx, cz = p[0] - ux * reach + uz * (width / 2 + 1.5), p[1] - uz * reach - ux * (width / 2 + 1.5)
                light_count += 1
                # A pole with a lamp the lights colour; drawn only, nothing bumps into it.
                lamp = [obj("Pole", pos=(0, 1.6, 0), scale=(0.15, 3.2, 0.15),
                            comps=[comp("MeshRenderer", shape=CYLINDER, materials=["Metal"])]),
                        obj("Lamp", pos=(0, 3.4, 0), scale=(0.5, 0.5, 0.5),
                            comps=[comp("MeshRenderer", shape=SPHERE, color=[0.95, 0.1, 0.1, 1])])]
                lights.append(obj("Light spot", *lamp, id=f"l{light_count}", pos=vec(cx, 0, cz),
                                  rot=(0, r1(math.degrees(math.atan2(-ux, -uz))) % 360, 0)))
            fields["trafficLights"] = True
            fields["lightSpots"] = ["#" + o["id"] for o in lights]
        comps = [comp("Junction", **fields)]
        if signalled:
            # Neighbouring crossings out of step, so traffic does not stop all at once.
            comps.append(comp("TrafficLight", greenTime=10, waitTime=2, offset=(len(junctions) * 7) % 24))
        junctions.append(obj(f"Junction {len(junctions) + 1}", *lights, id=jid[p], pos=vec(p[0], 0, p[1]),
                             comps=comps))
    return obj("RoadNetwork", obj("Ways", *way_objs), obj("Junctions", *junctions))


def zebras(name, p, wx, wz):
    """The crossings' stripes along a junction square's four sides, for the navigation bake only: an area of
    their own over the road's, so pedestrians (whose paths make the road dear) cross there."""
    band = ZEBRA_BAND
    return [obj(f"{name}{side}", pos=vec(p[0] + dx, ROAD_TOP, p[1] + dz),
                comps=[comp("NavSurface", size=vec(sx, 0, sz), area=ZEBRA_AREA)])
            for side, dx, dz, sx, sz in (("n", 0, wz / 2 - band / 2, wx, band), ("s", 0, band / 2 - wz / 2, wx, band),
                                         ("e", wx / 2 - band / 2, 0, band, wz), ("w", band / 2 - wx / 2, 0, band, wz))]


def road_surfaces(roads, keep):
    """Asphalt along every line, sidewalks along every way, bridge decks over the river."""
    surfaces, walks = [], []
    for i, (axis, fixed, lo, hi, width, _) in enumerate(roads.lines):
        h = width / 2
        if axis == "avenue":
            rect = (fixed - h, lo - h, fixed + h, hi + h)
        else:
            rect = (lo - h, fixed - h, hi + h, fixed + h)
        surfaces.append(slab(f"Road {i + 1}", *rect, ROAD_TOP, "Road", area=1))
        keep.add(rect[0] - L.SIDEWALK - BLOCK_MARGIN, rect[1] - L.SIDEWALK - BLOCK_MARGIN,
                 rect[2] + L.SIDEWALK + BLOCK_MARGIN, rect[3] + L.SIDEWALK + BLOCK_MARGIN)
    for wi, (a, b, width, _, line) in enumerate(roads.ways()):
        axis = line[0]
        lo_pt, hi_pt = sorted((a, b))
        t0 = (lo_pt[1] if axis == "avenue" else lo_pt[0]) + roads.width_at(lo_pt, line) / 2 + L.SIDEWALK
        t1 = (hi_pt[1] if axis == "avenue" else hi_pt[0]) - roads.width_at(hi_pt, line) / 2 - L.SIDEWALK
        if t1 - t0 < 1:
            continue
        fixed = line[1]
        for side in (-1, 1):
            near = fixed + side * width / 2
            far = near + side * L.SIDEWALK
            x0, x1 = sorted((near, far))
            if axis == "avenue":
                rect = (x0, t0, x1, t1)
            else:
                rect = (t0, x0, t1, x1)
            walks.append(slab(f"Sidewalk {wi + 1}{'ab'[side > 0]}", *rect, SIDEWALK_TOP, "Sidewalk"))
    # Where an avenue meets a street, a square with zebra crossings on its sides lies over both roads' lanes.
    crossings = [p for p in roads.junctions if {ln[0] for ln in roads.lines if roads.on_line(ln, p)} ==
                 {"avenue", "street"}]
    for n, p in enumerate(crossings):
        wx = max(ln[4] for ln in roads.lines if ln[0] == "avenue" and roads.on_line(ln, p))
        wz = max(ln[4] for ln in roads.lines if ln[0] == "street" and roads.on_line(ln, p))
        surfaces.append(solid(f"Crossing {n + 1}", (p[0], ROAD_TOP + CROSSING_RISE - 0.05, p[1]), (wx, 0.1, wz),
                              "Crossing", nav=None, collider=False))
        surfaces.extend(zebras(f"Zebra {n + 1}", p, wx, wz))
    decks = []
    for z in L.BRIDGE_STREETS:
        w = L.ROAD_WIDTH / 2 + L.SIDEWALK
        decks.append(solid(f"Bridge z{z}", ((L.RIVER[0] + L.RIVER[1]) / 2, -0.6, z),
                           (L.RIVER[1] - L.RIVER[0] + 4, 1.2, 2 * w), "Bridge", nav="floor",
                           children=[solid(f"Rail {s}", (0, 0.92, s * 0.47), (1, 0.84, 0.05), "Steel", nav=None)
                                     for s in (-1, 1)]))
    return obj("Roads", *surfaces, *decks), obj("Sidewalks", *walks)


# ---- districts --------------------------------------------------------------------------------------

def block_rects():
    """Every built block between the roads: ((x0, z0, x1, z1), column, row), column and row by their lower
    bounding line (None on the outer edge)."""
    xs = [-L.HALF + 4] + L.AVENUES + [L.RIVER[0] - 3]
    zs = [-L.HALF + 4] + L.STREETS + [L.HALF - 4]
    out = []
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            x0, x1, z0, z1 = xs[i], xs[i + 1], zs[j], zs[j + 1]
            inset = L.ROAD_WIDTH / 2 + L.SIDEWALK + BLOCK_MARGIN
            bx0 = x0 + (inset if i > 0 else 0)
            bx1 = x1 - (inset if i + 1 < len(xs) - 1 else 0)
            bz0 = z0 + (inset if j > 0 else 0)
            bz1 = z1 - (inset if j + 1 < len(zs) - 1 else 0)
            out.append(((bx0, bz0, bx1, bz1), xs[i] if i > 0 else None, zs[j] if j > 0 else None))
    return out


def district_of(col, row):
    """Which district a block belongs to, by its lower-left lines (None: the outer edge)."""
    special = {(-160, -160): "public_square", (-80, -160): "market_square", (0, -160): "fire_site",
               (0, 0): "shanti", (-240, 160): "hospital", (-80, 80): "central_park", (0, 80): "accident_lot",
               (80, 160): "riverside_park", (-160, 220): "castle", (-80, 220): "castle", (0, 220): "north_park"}
    if (col, row) in special:
        return special[(col, row)]
    if col is None or (col == -240 and (row is None or row < -80)):
        return "andiville"
    if col in (-80, 0) and row in (-80, 0) or col == 80 and row in (-80, 0):
        return "centre"
    if row is None or row == 220:
        return "warehouses"
    return "downtown"


# Buildings wear their material's facade: the same colour with windows on the walls and a roof on top
# (scenes/materials.json). Other things of that colour (a bridge, a stall) keep the plain material.
FACADES = {"Glass": "Glass tower", "Glass dark": "Dark glass tower", "Concrete": "Concrete building",
           "Concrete light": "Light concrete building", "Brick": "Brick building", "Sandstone": "Sandstone building",
           "House white": "White house", "House cream": "Cream house", "House blue": "Blue house",
           "Metal": "Metal shed", "Burnt": "Burnt building"}


def facade(material):
    return FACADES.get(material, material)


TOWER_MATS = ["Glass", "Glass dark", "Concrete", "Concrete light"]
DOWNTOWN_MATS = ["Concrete", "Concrete light", "Brick", "Sandstone"]
HOUSE_MATS = ["House white", "House cream", "Brick", "House blue"]


def lots(rect, nx, nz, rng, keep, name, sizes, heights, mats, gap=4):
    """A grid of nx x nz lots in rect, a building on each lot that is free."""
    x0, z0, x1, z1 = rect
    lw, ld = (x1 - x0) / nx, (z1 - z0) / nz
    out = []
    for i in range(nx):
        for j in range(nz):
            w = min(rng.choice(sizes), lw - gap)
            d = min(rng.choice(sizes), ld - gap)
            cx, cz = x0 + lw * (i + 0.5), z0 + ld * (j + 0.5)
            if keep.hits(cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2):
                continue
            out.append(building(f"{name} {len(out) + 1}", cx, cz, w, d, rng.choice(heights),
                                facade(rng.choice(mats))))
    return out


def tree(name, x, z):
    trunk = solid(name, (x, 1.5, z), (0.5, 3, 0.5), "Bark", shape=CYLINDER, nav="obstacle",
                  children=[solid("Crown", (0, 1.4, 0), (8, 2.2, 8), "Leaves", shape=SPHERE, nav=None,
                                  collider=False)])
    return trunk


def park(rect, rng, keep, name, trees=6):
    x0, z0, x1, z1 = rect
    parts = [slab("Grass", x0, z0, x1, z1, 0.06, "Grass", tag="Grass")]
    placed = 0
    for _ in range(trees * 6):
        if placed == trees:
            break
        x, z = rng.uniform(x0 + 4, x1 - 4), rng.uniform(z0 + 4, z1 - 4)
        if keep.hits(x - 2, z - 2, x + 2, z + 2):
            continue
        keep.add(x - 3, z - 3, x + 3, z + 3)
        parts.append(tree(f"Tree {placed + 1}", x, z))
        placed += 1
    return obj(name, *parts)


def district(kind, rect, rng, keep, n):
    x0, z0, x1, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    name = f"Block {n}"
    if kind == "andiville":
        nx, nz = max(1, round((x1 - x0) / 15)), max(1, round((z1 - z0) / 15))
        return obj(name, *lots(rect, nx, nz, rng, keep, "House", (8, 9, 10, 11), (4, 5, 6, 7), HOUSE_MATS))
    if kind == "centre":
        return obj(name, *lots(rect, 2, 2, rng, keep, "Tower", (22, 24, 26), (40, 50, 60, 75, 90), TOWER_MATS))
    if kind == "downtown":
        return obj(name, *lots(rect, 2, 2, rng, keep, "Building", (16, 20, 24), (12, 16, 20, 26, 32),
                               DOWNTOWN_MATS))
    if kind == "warehouses":
        return obj(name, *lots(rect, 2, 1, rng, keep, "Warehouse", (24, 30), (8, 10, 12), ["Metal", "Brick"]))
    if kind == "shanti":
        (sx, sz), (sw, sd), sh = L.SHANTI["center"], L.SHANTI["size"], L.SHANTI["height"]
        # Floor for the roof, a little above the top the building's own surface carves.
        roof = obj("Roof", pos=(0, round(0.5 + 0.4 / sh, 5), 0), comps=[comp("NavSurface", size=[1, 0, 1])])
        return obj("Shanti Plaza", slab("Paving", x0, z0, x1, z1, 0.08, "Paving"),
                   building("Shanti Building", sx, sz, sw, sd, sh, "Shanti", children=[roof], id="shanti"))
    if kind == "hospital":
        (hx, hz), (hw, hd), hh = L.HOSPITAL["center"], L.HOSPITAL["size"], L.HOSPITAL["height"]
        return obj("Hospital Grounds", slab("Forecourt", x0, z0, x1, hz - hd / 2, 0.08, "Paving"),
                   building("Hospital", hx, hz, hw, hd, hh, "Hospital"),
                   solid("Ambulance Bay Sign", (hx + hw / 2 - 3, 1.5, hz - hd / 2 - 4), (0.3, 3, 2), "Red",
                         nav="obstacle"))
    if kind in ("central_park", "riverside_park", "north_park"):
        return park(rect, rng, keep, {"central_park": "Central Park", "riverside_park": "Riverside Park",
                                      "north_park": "North Park"}[kind])
    if kind == "public_square":
        return obj("Public Square", slab("Paving", x0, z0, x1, z1, 0.08, "Paving"),
                   solid("Fountain", (cx, 0.5, cz + 14), (7, 1, 7), "Stone", shape=CYLINDER),
                   *[solid(f"Bench {i + 1}", (cx + dx, 0.25, cz + dz), (2, 0.5, 0.6), "Bark")
                     for i, (dx, dz) in enumerate(((-14, -10), (14, -10), (-14, 20), (14, 20)))])
    if kind == "market_square":
        stalls = [solid(f"Stall {i + 1}", (cx - 18 + 12 * (i % 4), 1.2, cz + (16 if i < 4 else -16)),
                        (4, 2.4, 3), ["Red", "Sandstone"][i % 2]) for i in range(8)]
        return obj("Market Square", slab("Paving", x0, z0, x1, z1, 0.08, "Paving"), *stalls)
    if kind == "fire_site":
        return obj("Fire Site", slab("Lot", x0 + 30, z0, x1, z1, 0.05, "Dirt"),
                   building("Burning Block", x0 + 15, z0 + 18, 24, 24, 18, facade("Burnt")),
                   building("Fire Site Neighbour", x0 + 15, z1 - 8, 24, 12, 14, facade("Brick")),
                   *[solid(f"Rubble {i + 1}", (x0 + 32 + 4 * i, 0.4, z0 + 6 + 3 * (i % 2)), (2.5, 0.8, 2),
                           "Burnt") for i in range(4)])
    if kind == "accident_lot":
        keep.add(x0 + 28, z0, x1, z1)
        wrecks = [solid(f"Wrecked Car {i + 1}", (x1 - 6 - 5 * i, 0.75, z0 + 16 + 7 * i), (2, 1.5, 4.5),
                        ["Wreck", "Red"][i], rot=(0, 30 + 70 * i, 0)) for i in range(2)]
        cones = [solid(f"Cone {i + 1}", (x1 + 1, 0.4, z0 + 12 + 4 * i), (0.4, 0.8, 0.4), "Orange",
                       shape=CYLINDER, nav=None) for i in range(4)]
        return obj("Accident Site", slab("Verge", x0 + 28, z0, x1, z1, 0.05, "Dirt"),
                   *lots((x0, z0, x0 + 26, z1), 1, 2, rng, keep, "Building", (18, 20), (14, 20), DOWNTOWN_MATS),
                   *wrecks, *cones)
    if kind == "castle":
        return None  # the castle spans two blocks: built once by castle()
    raise ValueError(kind)


def castle():
    """The old castle on the north edge: a walled court with four towers and a keep, its gate facing south."""
    x0, z0, x1, z1 = -115, 240, -45, 290
    t, h = 3, 12
    gx = (x0 + x1) / 2
    gate = 14
    walls = [
        building("North Wall", gx, z1, x1 - x0, t, h, "Stone"),
        building("West Wall", x0, (z0 + z1) / 2, t, z1 - z0, h, "Stone"),
        building("East Wall", x1, (z0 + z1) / 2, t, z1 - z0, h, "Stone"),
        building("South Wall West", (x0 + gx - gate / 2) / 2, z0, gx - gate / 2 - x0, t, h, "Stone"),
        building("South Wall East", (x1 + gx + gate / 2) / 2, z0, x1 - gx - gate / 2, t, h, "Stone"),
    ]
    towers = [building(f"Tower {i + 1}", x, z, 8, 8, 18, "Stone dark")
              for i, (x, z) in enumerate(((x0, z0), (x1, z0), (x0, z1), (x1, z1)))]
    keep_tower = building("Keep", gx, z1 - 16, 16, 16, 24, "Stone dark")
    return obj("Old Castle", slab("Courtyard", x0, z0, x1, z1, 0.06, "Dirt"), *walls, *towers, keep_tower)


def farm():
    fields = []
    for i, (fx0, fz0, fx1, fz1) in enumerate(((196, 240, 240, 292), (246, 240, 294, 292), (252, 130, 294, 190),
                                               (196, 120, 232, 150))):
        fields.append(slab(f"Field {i + 1}", fx0, fz0, fx1, fz1, 0.05, ["Field", "Field green"][i % 2],
                           tag="Grass"))
    return obj("Farm", *fields,
               building("Barn", 205, 232, 20, 14, 10, "Barn"),
               building("Farmhouse", 265, 205, 12, 10, 8, facade("House cream")),
               building("Silo", 196, 212, 6, 6, 16, "Metal", shape=CYLINDER),
               building("Hay Shed", 262, 222, 10, 6, 5, "Bark"),
               *[solid(f"Fence {i + 1}", (218 + 24 * i, 0.6, 236), (20, 1.2, 0.2), "Bark", nav=None)
                 for i in range(3)])


def open_land(rng, keep):
    parts = [slab("Meadow", L.RIVER[1] + 6, -110, L.HALF - 4, 110, 0.05, "Grass", tag="Grass")]
    placed = 0
    for _ in range(200):
        if placed == 14:
            break
        x, z = rng.uniform(L.RIVER[1] + 10, L.HALF - 8), rng.uniform(-105, 105)
        if keep.hits(x - 3, z - 3, x + 3, z + 3):
            continue
        keep.add(x - 4, z - 4, x + 4, z + 4)
        if placed % 3 == 2:
            s = rng.choice((2, 3, 4))
            parts.append(solid(f"Rock {placed + 1}", (x, s / 2 - 0.3, z), (s, s, s * 0.8), "Stone",
                               rot=(0, rng.choice((0, 20, 45, 70)), 0)))
        else:
            parts.append(tree(f"Tree {placed + 1}", x, z))
        placed += 1
    return obj("Open Land", *parts)


def army_base():
    x0, z0, x1, z1 = 192, -294, 294, -190
    gx, gate, t, h = L.COUNTRY_ROAD, 14, 1.5, 5
    walls = [
        building("South Wall", (x0 + x1) / 2, z0, x1 - x0, t, h, "Army"),
        building("West Wall", x0, (z0 + z1) / 2, t, z1 - z0, h, "Army"),
        building("East Wall", x1, (z0 + z1) / 2, t, z1 - z0, h, "Army"),
        building("North Wall West", (x0 + gx - gate / 2) / 2, z1, gx - gate / 2 - x0, t, h, "Army"),
        building("North Wall East", (x1 + gx + gate / 2) / 2, z1, x1 - gx - gate / 2, t, h, "Army"),
    ]
    return obj("Army Base", slab("Parade Ground", x0, z0, x1, z1, 0.06, "Concrete light"), *walls,
               building("Hangar 1", 212, -232, 24, 18, 10, facade("Metal")),
               building("Hangar 2", 272, -232, 24, 18, 10, facade("Metal")),
               building("Barracks 1", 214, -276, 30, 10, 6, "Army"),
               building("Barracks 2", 268, -276, 30, 10, 6, "Army"),
               *[building(f"Watchtower {i + 1}", x, z, 4, 4, 12, "Army")
                 for i, (x, z) in enumerate(((x0 + 3, z0 + 3), (x1 - 3, z0 + 3), (x0 + 3, z1 - 4),
                                             (x1 - 3, z1 - 4)))],
               slab("Helipad", 234, -262, 250, -246, 0.1, "Asphalt"))


# ---- props the rope pulls ----------------------------------------------------------------------------

PROP_KINDS = [  # name, tag, size, shape, mass, material
    ("Crate", "pullable", (1, 1, 1), BOX, 12, "Crate"),
    ("Barrel", "pullable", (0.8, 1.1, 0.8), CYLINDER, 15, "Barrel"),
    ("Trash Bin", "pullable", (0.7, 1, 0.7), BOX, 8, "Steel"),
    ("Iron Pipe", "Weapon", (0.15, 0.15, 1.8), BOX, 4, "Steel"),
    ("Street Sign", "Weapon", (0.12, 2.2, 0.12), BOX, 5, "Orange"),
]


def props(roads):
    """A loose prop on the sidewalk every so often, and one near every place a story level starts."""
    rng = random.Random(11)
    places = []
    for wi, (a, b, width, _, line) in enumerate(roads.ways()):
        if wi % 3:
            continue
        t = rng.uniform(0.3, 0.7)
        x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        off = width / 2 + L.SIDEWALK / 2
        if line[0] == "avenue":
            x += off * rng.choice((-1, 1))
        else:
            z += off * rng.choice((-1, 1))
        if L.RIVER[0] - 4 < x < L.RIVER[1] + 4:
            continue
        places.append((x, z))
    for name in ("public_square", "market_square", "fire_site", "andiville", "army_base", "old_castle",
                 "outside_city", "farm_fire"):
        x, _, z = L.SPOTS[name]
        places.append((x + 4, z + 3))
    out = []
    for i, (x, z) in enumerate(places):
        name, tag, size, shape, mass, mat = PROP_KINDS[i % len(PROP_KINDS)]
        y = size[1] / 2 + 0.02
        out.append(obj(f"{name} {i + 1}", tag=tag, pos=vec(x, y, z), scale=size,
                       rot=(0, rng.choice((0, 30, 60, 90)), 0),
                       comps=[comp("MeshRenderer", shape=shape, materials=[mat]), comp("BoxCollider"),
                              comp("RigidBody", mass=mass)]))
    return obj("Props", *out)


# ---- the whole city ----------------------------------------------------------------------------------

def ground():
    w0, w1 = L.RIVER
    h = L.HALF
    return obj("Ground",
               solid("City Ground", ((-h + w0) / 2, -0.5, 0), (w0 + h, 1, 2 * h), "Ground", tag="Ground",
                     nav="floor"),
               solid("Country Ground", ((w1 + h) / 2, -0.5, 0), (h - w1, 1, 2 * h), "Meadow ground",
                     tag="Ground", nav="floor"),
               solid("River Bed", ((w0 + w1) / 2, -3.5, 0), (w1 - w0, 1, 2 * h), "Dirt", nav=None),
               obj("River", tag="Water", layer=L.WATER_LAYER, pos=((w0 + w1) / 2, -1.8, 0),
                   scale=(w1 - w0, 2.4, 2 * h),
                   comps=[comp("MeshRenderer", shape=BOX, materials=["Water"]),
                          comp("BoxCollider", isTrigger=True),
                          comp("DestinationPoint")]))  # the hero falling in fails the level


def boundary():
    """Unseen walls round the city's edge, so nobody walks or drives off the world."""
    h, tall, t = L.HALF, 200, 2
    walls = [("North", (0, h + t / 2), (2 * h + 2 * t, t)), ("South", (0, -h - t / 2), (2 * h + 2 * t, t)),
             ("East", (h + t / 2, 0), (t, 2 * h)), ("West", (-h - t / 2, 0), (t, 2 * h))]
    return obj("Boundary", *[obj(f"{n} Edge", pos=(x, tall / 2 - 5, z), scale=(w, tall, d),
                                 comps=[comp("BoxCollider")]) for n, (x, z), (w, d) in walls])


def city():
    rng = random.Random(7)
    roads = Roads()
    keep = Keepout()
    road_objs, walk_objs = road_surfaces(roads, keep)
    for p in L.SPOTS.values():
        keep.spot(p, 5)
    for p in L.MISSION_PLACES:
        keep.spot(p, 3)
    for pick, dest in L.JOB_SPOTS:
        keep.spot(pick, 3)
        keep.spot(dest, 3)
    keep.spot(L.HOSPITAL_DROP, 4)
    districts = {}
    for n, (rect, col, row) in enumerate(block_rects()):
        kind = district_of(col, row)
        made = district(kind, rect, rng, keep, n + 1)
        if made:
            districts.setdefault(kind, []).append(made)
    names = {"andiville": "Andiville", "centre": "City Centre", "downtown": "Downtown", "warehouses": "Warehouses"}
    groups = []
    for kind, blocks in districts.items():
        if kind in names:
            groups.append(obj(names[kind], *blocks))
        else:
            groups.extend(blocks)
    groups.append(castle())
    groups.append(farm())
    groups.append(open_land(rng, keep))
    groups.append(army_base())
    return obj("City",
               obj("Sun", rot=(50, -30, 0), comps=[comp("Light", type=0, intensity=1.0)]),
               ground(), boundary(), road_objs, walk_objs, *groups, props(roads), network(roads),
               comps=[comp("NavSettings")])


def without_spaces(o):
    """Names without spaces, so a console path (/City/CityCentre/Block12/Tower1) reaches every object."""
    o["name"] = o["name"].replace(" ", "")
    for c in o.get("children", ()):
        without_spaces(c)
    return o


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "scenes", "templates", "City.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(dump(without_spaces(city())))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
