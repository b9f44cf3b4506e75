"""Which sprite each image widget of a generated scene wears, by what it is: buttons a bevelled face,
panels and dialogs a framed one, the powers' buttons their symbols, the shops' previews their pictures,
the controls (sticks and on-screen buttons held by the hero's input) round pads, the coin, lock and crosshair their own. Pictures are drawn by
tools/make_images.py into scenes/sprites/. Standard library only.

    from sprite_dress import dress
    f.write(dump(dress(scene())))
"""

# By object name, wherever it stands.
BY_NAME = {
    "AirThrowButton": "PowerAir", "HaduKinButton": "PowerSnow", "FireFromAboveButton": "PowerFire",
    "ElectroKinButton": "PowerElectric",
    "CoinIcon": "Coin", "Crosshair": "Crosshair",
    "MoveJoyStick": "Round", "CrawlJoyStick": "Round", "TankStick": "Round", "TankDriveStick": "Round",
    "GrabButton": "Round", "JumpButton": "Round", "KickButton": "Round",
    "Coins": "Panel", "Gyroscope": "Panel", "DialogBox": "Panel",
}
# The shops' previews, by the panel they are in and their number.
POWER_PREVIEWS = ["PowerAirPreview", "PowerSnowPreview", "PowerFirePreview", "PowerElectricPreview",
                  "PowerRedPreview"]
OWN_COLOURS = {"Coin"}  # pictures in their own colours: the widget's colour keeps only its alpha
ICON_BUTTONS = {"PowerAir", "PowerSnow", "PowerFire", "PowerElectric"}  # labels go under the symbol


def _image(o):
    for c in o.get("components", ()):
        if c.get("class") == "Image":
            return c.setdefault("fields", {})
    return None


def _has(o, cls):
    return any(c.get("class") == cls for c in o.get("components", ()))


def _choose(o, parent):
    name = o.get("name", "")
    if name in BY_NAME:
        return BY_NAME[name]
    if parent in ("CostumePanel",) and name.startswith("Costume") and name[7:].isdigit():
        return "CostumePreview"
    if parent in ("PowerPanel",) and name.startswith("Power") and name[5:].isdigit():
        k = int(name[5:])
        return POWER_PREVIEWS[k - 1] if 1 <= k <= len(POWER_PREVIEWS) else None
    if name == "Lock" and parent.startswith("Level"):
        return "Lock"
    if name.startswith("Day") and name[3:].isdigit() or (name == "Border" and parent.startswith("Day")):
        return "Tile"
    if _has(o, "VirtualButton"):
        return "Round"
    if _has(o, "Button"):
        return "Button"
    if _has(o, "Modal") or name.endswith("Panel") or name.endswith("Question"):
        return "Panel"
    return None


def dress(o, parent=""):
    """Fills in the sprite of every image widget of the tree that has none yet; returns the tree."""
    img = _image(o)
    if img is not None and not img.get("sprite"):
        sprite = _choose(o, parent)
        if sprite:
            img["sprite"] = sprite
            if sprite in OWN_COLOURS and "color" in img:
                img["color"] = [1, 1, 1, img["color"][3]]
            if sprite in ICON_BUTTONS:
                for c in o.get("children", ()):
                    if c.get("name") == "Label":
                        for comp in c.get("components", ()):
                            if comp.get("class") == "Text":
                                comp["fields"].update(alignment=7, fontSize=26)
    for c in o.get("children", ()):
        dress(c, o.get("name", ""))
    if "objects" in o:
        for c in o["objects"]:
            dress(c, "")
    return o
