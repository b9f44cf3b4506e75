"""Where things are in the city: the street grid, the districts and the named spots that the gameplay scene
puts its level starts, level content, mission places and job spots on. Shared by tools/make_city.py (which
builds the city template from it) and tools/make_gameplay_scene.py (which places the game on it).

Coordinates: x east, z north, y up, metres; the city is 600 x 600 centred on the origin, ground top at y 0.

    West of the river (x < 150) lies the city proper: a grid of avenues (north-south) and streets (east-west)
    80 m apart. Tall blocks in the centre around the origin with the Shanti Building, the tallest, at
    (40, 0, 40); Andiville's low houses in the south-west; the public square, the market square and the fire
    site along the south; the hospital in the north-west; the central park; the old castle on the north edge.
    The river runs north-south at x 150..180, crossed by three bridges (z -160, 0, 160).
    East of the river, outside the city limits: the farm (north), open land (middle), the army base (south),
    joined by a country road at x 240.

Layers: buildings and every other surface the rope may anchor to are on GRAPPLE_LAYER; the rope's
`whatToGrapple` is GRAPPLE_MASK. Water is on WATER_LAYER, a trigger that no grapple ray sees.
"""

GRAPPLE_LAYER = 9
GRAPPLE_MASK = 1 << GRAPPLE_LAYER
WATER_LAYER = 4

HALF = 300  # the city is [-HALF, HALF] on x and z

# The grid. Avenues run north-south at these x, from the southmost to the northmost street; streets run
# east-west at these z, from the westmost avenue to the eastmost one (three go on over the river).
AVENUES = [-240, -160, -80, 0, 80]
STREETS = [-240, -160, -80, 0, 80, 160, 220]
BRIDGE_STREETS = [-160, 0, 160]
RIVER = (150, 180)           # x range of the water
COUNTRY_ROAD = 240           # x of the road beyond the river, from z -160 to 160
ROAD_WIDTH = 14              # two-way carriageway
ONE_WAY_WIDTH = 10
COUNTRY_WIDTH = 12
SIDEWALK = 3
ONE_WAY = {                  # one-way lines and the way they run: +1 towards larger x (or z), -1 smaller
    ("street", -80): +1,     # eastbound
    ("street", 80): -1,      # westbound
    ("avenue", -80): +1,     # northbound
}
# Dead ends: (junction it starts at, where it ends). A cul-de-sac in Andiville, the castle gate, the army
# base gate and the farmyard.
SPURS = [((-240, -120), (-288, -120)), ((-80, 220), (-80, 236)), ((240, -160), (240, -186)),
         ((240, 160), (240, 200))]

SHANTI = {"center": (40, 40), "size": (36, 36), "height": 140}
SHANTI_ROOF = (40, SHANTI["height"], 40)
HOSPITAL = {"center": (-200, 198), "size": (44, 24), "height": 22}
HOSPITAL_DROP = (-200, 0, 178)  # the ambulance bay in front of the hospital: `ambulanceDest`

# Spots on walkable ground, by what the story levels' objective texts say.
SPOTS = {
    "public_square": (-120, 0, -120),    # a paved square with a fountain
    "fire_site": (40, 0, -112),          # the lot beside the burning block
    "shanti_front": (40, 0, 12),         # the plaza in front of the Shanti Building
    "market_square": (-40, 0, -120),
    "accident_site": (80, 0, 120),       # a pile-up on the avenue by the river
    "outside_city": (255, 0, 40),        # open land beyond the river
    "old_castle": (-80, 0, 226),         # the road up to the castle gate
    "andiville": (-200, 0, -160),        # a street in Andiville
    "farm_fire": (222, 0, 200),          # the farmyard
    "shanti_side": (80, 0, 30),          # the avenue beside the Shanti Building
    "army_base": (240, 0, -205),         # just inside the base's gate
    "city_center": (0, 0, 40),           # the avenue through the centre
    "farm_fields": (262, 0, 250),
    "injured_fire": (50, 0, -122),       # the injured of the fire and the accident
    "injured_accident": (88, 0, 128),
    "injured_farm": (214, 0, 212),
    "tank_park": (-100, 0, -140),        # the tank and the helicopter wait on the public square
    "heli_pad": (-140, 0, -140),
}

# Free-mission starters stand at these places (street corners and squares).
MISSION_PLACES = [(-88.5, 0, 48), (88.5, 0, 48), (-168.5, 0, -48), (88.5, 0, -112), (8.5, 0, 120),
                  (-128, 0, 168.5), (-8.5, 0, -200), (-208, 0, -86.5), (120, 0, 200), (-112, 0, 86.5)]
# Health pick-ups and the two shop entrances stand on the sidewalks, beside the starters' streets.
HEALTH_PICKUPS = [(-88.5, 0, 62), (88.5, 0, -98), (-168.5, 0, -62), (120, 0, 186)]
SHOP_ENTRANCES = {"shirt": (8.5, 0, 106), "power": (-8.5, 0, -186)}
# City-job pick-up spots and their destinations, paired by index, on the sidewalks. Jobs from spots 7 to 10
# give the driver twice the time: their destinations lie beyond the river (the farm, the country road, the
# army base's gate); the others stay in the city.
JOB_SPOTS = [
    ((-71.5, 0, 40), (88.5, 0, -120)),
    ((48, 0, -86.5), (-151.5, 0, 120)),
    ((72, 0, 168.5), (-88.5, 0, -168)),
    ((-231.5, 0, -40), (8.5, 0, 200)),
    ((-120, 0, 8.5), (88.5, 0, -200)),
    ((120, 0, -8.5), (-200, 0, 228.5)),
    ((-8.5, 0, 100), (-168.5, 0, -200)),
    ((-151.5, 0, -40), (247.5, 0, 185)),
    ((8.5, 0, -130), (247.5, 0, -100)),
    ((-231.5, 0, 120), (247.5, 0, 60)),
    ((-40, 0, 168.5), (232.5, 0, -175)),
    ((40, 0, 228.5), (-128, 0, -231.5)),
]
