#!/usr/bin/env python3
"""Writes the four menu scenes: scenes/MainMenu.json, ModeSelection.json, LevelSelection.json and
VehicleSelection.json, from the compact layouts below.

    tools/make_menu_scenes.py          writes them into scenes/ beside this tool's repository
    tools/make_menu_scenes.py DIR      writes them into DIR instead

The scenes are data: edit the layouts here, run the tool, commit the output. Standard library only; the
same input always gives the same bytes.

The main menu's consent, daily-reward and shop panels and their controllers come from tools/menu_panels.py
(consent_panel(), reward_panel(), shop_panels(main_panel, menu_hero), menu_components(), COSTUME_MATERIALS).
The shops return to "#mainMenuPanel" and dress "#player"; they carry the ids costumesPanel and powersPanel
that MainMenu shows.
"""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import (BOX, CAPSULE, CYLINDER, PLANE, QUAD, SPHERE, button, canvas, comp, dump, ids_in, image,  # noqa: E402
                        obj, panel, rect, text)
from sprite_dress import dress  # noqa: E402
import menu_panels  # noqa: E402


# ---- building blocks ----------------------------------------------------------------------------------


def bind(target, method, arg=None):
    return f"#{target}.{method}" if arg is None else f"#{target}.{method}({arg})"


def click_sound():
    return obj("ButtonSound", id="btnSound",
               comps=[comp("AudioSource", clip="button_click", playOnAwake=False, volume=1.0, spatial=False)])


MENU_MUSIC_VOLUME = 0.3  # under the clicks


def menu_music():
    """The menus' theme; each menu scene starts it again."""
    return obj("MenuMusic", comps=[comp("AudioSource", clip="menu_theme", loop=True, playOnAwake=True,
                                        volume=MENU_MUSIC_VOLUME, spatial=False)])


def stage(cam_pos, cam_rot):
    """Camera, ears and light for a scene that shows a model."""
    return [
        obj("Main Camera", tag="MainCamera", pos=cam_pos, rot=cam_rot,
            comps=[comp("Camera", fieldOfView=60, depth=0), comp("AudioListener")]),
        obj("Sun", rot=(50, -30, 0), comps=[comp("Light", type=0, intensity=1.0)]),
        obj("Floor", pos=(0, 0, 0), comps=[comp("MeshRenderer", shape=PLANE, color=[0.3, 0.32, 0.36, 1])]),
    ]


def loading_panel():
    return panel("Loading", text("LoadingText", "Loading...", font=60), id="loading", stretch=True,
                 color=(0, 0, 0, 0.85))


# ---- "MainMenu" ---------------------------------------------------------------------------------------

MM = "mainMenu"
MATERIALS = list(menu_panels.COSTUME_MATERIALS)


def shop_panels():
    shops = menu_panels.shop_panels(main_panel="#mainMenuPanel", menu_hero="#player")
    missing = {"costumesPanel", "powersPanel"} - ids_in(shops)
    if missing:
        sys.exit(f"make_menu_scenes: the shop panels lack the ids MainMenu shows: {', '.join(sorted(missing))}")
    return shops


def main_menu_panel():
    col = -560
    return obj(
        "MainMenuPanel",
        text("Title", "SKYHOOK", anchor=(0.5, 1), pos=(0, -40), size=(900, 140), font=96),
        image("Coins", anchor=(1, 1), pos=(-40, -40), size=(320, 90), color=(0.1, 0.1, 0.1, 0.8)),
        text("CurrencyText", "0", id="playerCurrency", anchor=(1, 1), pos=(-60, -45), size=(280, 80), font=48),
        button("PlayButton", "Play", bind(MM, "toModeSelection"), id="playBtn", pos=(col, 200)),
        button("LevelsButton", "Levels", bind(MM, "toLevelSelection"), id="levelsBtn", pos=(col, 80)),
        button("VehiclesButton", "Cars", bind(MM, "toVehicleSelection"), id="vehiclesBtn", pos=(col, -40)),
        button("CostumesButton", "Costumes", bind(MM, "showPanels", 2), id="costumesBtn", pos=(col, -160)),
        button("PowersButton", "Powers", bind(MM, "showPanels", 3), id="powersBtn", pos=(col, -280)),
        button("RateButton", "Rate Us", bind(MM, "RateUs"), id="rateBtn", anchor=(1, 0), pos=(-40, 160),
               size=(260, 90)),
        button("MoreAppsButton", "More Games", bind(MM, "MoreApps"), id="moreAppsBtn", anchor=(1, 0),
               pos=(-40, 40), size=(260, 90)),
        button("ExitButton", "Exit", bind(MM, "toggleExitScreen", 1), id="exitBtn", anchor=(0, 1),
               pos=(40, -40), size=(200, 90)),
        id="mainMenuPanel", comps=[rect(stretch=True)])


def exit_panel():
    return panel("ExitPanel",
                 text("Question", "Do you really want to quit?", pos=(0, 120), size=(800, 100), font=48),
                 button("YesButton", "Yes", bind(MM, "YesExit"), id="exitYesBtn", pos=(-180, -100)),
                 button("NoButton", "No", bind(MM, "NoResumePlay"), id="exitNoBtn", pos=(180, -100), back=True),
                 id="exitPanel", modal=True)


def main_menu():
    controller = comp("MainMenu", btnSound="#btnSound", exitPanel="#exitPanel",
                      mainMenuPanel="#mainMenuPanel", costumesPanel="#costumesPanel",
                      powersPanel="#powersPanel", loading="#loading", playerCurrency="#playerCurrency",
                      player="#player", playerMaterials=MATERIALS)
    # The shops dress the renderer on the hero object itself, the menu the first one at or below it.
    body, parts = menu_panels.hero_body()
    hero = obj("Player", body, id="player", pos=(1.2, 1, 0), rot=(0, 160, 0), comps=parts)
    # Later siblings draw on top: the consent panel over the reward panel over the rest.
    ui = canvas("MenuCanvas", main_menu_panel(), *shop_panels(), exit_panel(), menu_panels.reward_panel(),
                menu_panels.consent_panel(), loading_panel(), id="menuCanvas")
    objects = [*stage((0, 1.4, -4.5), (8, 0, 0)), click_sound(), menu_music(), hero,
               obj("MainMenu", id=MM, comps=[controller]), *menu_panels.menu_components(), ui]
    return {"name": "MainMenu", "objects": objects}


# ---- "ModeSelection" ----------------------------------------------------------------------------------

MS = "modeSelection"


def mode_selection():
    ui = canvas(
        "ModeCanvas",
        text("Title", "Choose a Mode", anchor=(0.5, 1), pos=(0, -60), size=(900, 120), font=80),
        button("FreeModeButton", "Free Mode", bind(MS, "toGamePlay"), id="freeModeBtn", pos=(-260, 40),
               size=(420, 200)),
        button("StoryModeButton", "Story Mode", bind(MS, "toLevelSelection"), id="storyModeBtn", pos=(260, 40),
               size=(420, 200)),
        button("VehiclesButton", "Cars", bind(MS, "toVehicleSelection"), id="vehiclesBtn", pos=(0, -200)),
        button("BackButton", "Back", bind(MS, "toMainMenu"), id="backBtn", anchor=(0, 1), pos=(40, -40),
               size=(200, 90), back=True),
        button("ReloadButton", "Reset", bind(MS, "toModeSelection"), id="reloadBtn", anchor=(1, 1),
               pos=(-40, -40), size=(200, 90)),
        loading_panel())
    objects = [obj("Main Camera", tag="MainCamera", comps=[comp("Camera", fieldOfView=60), comp("AudioListener")]),
               click_sound(), menu_music(), obj("ModeSelection", id=MS,
                                  comps=[comp("ModeSelection", btnSound="#btnSound", loading="#loading")]), ui]
    return {"name": "ModeSelection", "objects": objects}


# ---- "LevelSelection" ---------------------------------------------------------------------------------

LS = "levelSelection"
BANNER_CLEAR = 130  # canvas units from the bottom: the advert banner's strip is below (9 % of 1080)
LEVELS = 13


def level_button(n):
    row, col = divmod(n - 1, 7)
    return button(f"Level{n}", str(n), bind(LS, "selectLevel", n), id=f"levelBtn{n}",
                  pos=(-690 + col * 230, 130 - row * 230), size=(180, 180),
                  children=[image("Lock", id=f"lock{n}", anchor=(1, 0), pos=(-10, 10), size=(60, 60),
                                  color=(0.9, 0.75, 0.1, 1))])


def level_selection():
    locked = panel("LockedPanel",
                   text("Message", "This level is locked! Finish the levels before it first.", pos=(0, 80),
                        size=(820, 160), font=44),
                   button("OkButton", "OK", "#lockedPanel.SetActive(false)", id="lockedOkBtn", pos=(0, -160),
                          back=True),
                   id="lockedPanel", size=(900, 480), modal=True)
    ui = canvas(
        "LevelCanvas",
        text("Title", "Choose a Level", anchor=(0.5, 1), pos=(0, -60), size=(900, 120), font=80),
        *[level_button(n) for n in range(1, LEVELS + 1)],
        text("SelectionText", "Level chosen, get ready!", id="selectionBtn", anchor=(0.5, 0), pos=(0, 240),
             size=(900, 80), font=44, active=False),
        # The bottom row sits above the advert banner's strip.
        button("VehiclesButton", "Cars", bind(LS, "toVehicleSelection"), id="vehiclesBtn", anchor=(0.5, 0),
               pos=(-360, BANNER_CLEAR), size=(260, 90)),
        button("ModesButton", "Modes", bind(LS, "toModeSelection"), id="modesBtn", anchor=(0.5, 0),
               pos=(0, BANNER_CLEAR), size=(260, 90)),
        button("MainMenuButton", "Main Menu", bind(LS, "toMainMenu"), id="menuBtn", anchor=(0.5, 0),
               pos=(360, BANNER_CLEAR), size=(260, 90), back=True),
        locked, loading_panel())
    controller = comp("LevelSelection", btnSound="#btnSound", loading="#loading",
                      locks=[f"#lock{n}" for n in range(1, LEVELS + 1)], lockedPanel="#lockedPanel",
                      selectionBtn="#selectionBtn")
    objects = [obj("Main Camera", tag="MainCamera", comps=[comp("Camera", fieldOfView=60), comp("AudioListener")]),
               click_sound(), menu_music(), obj("LevelSelection", id=LS, comps=[controller]), ui]
    return {"name": "LevelSelection", "objects": objects}


# ---- "VehicleSelection" -------------------------------------------------------------------------------

VS = "vehicleSelection"


def car(name, id, length, height, color, active):
    return obj(name,
               obj("Body", pos=(0, height * 0.5 + 0.3, 0), scale=(1.9, height, length),
                   comps=[comp("MeshRenderer", shape=BOX, color=list(color))]),
               obj("Cabin", pos=(0, height + 0.55, -0.2), scale=(1.6, 0.5, length * 0.5),
                   comps=[comp("MeshRenderer", shape=BOX, color=[0.15, 0.2, 0.3, 1])]),
               id=id, rot=(0, 140, 0), active=active)


def vehicle_selection():
    ui = canvas(
        "VehicleCanvas",
        text("Title", "Choose a Car", anchor=(0.5, 1), pos=(0, -60), size=(900, 120), font=80),
        text("CarName", "Luxury Saloon", id="carName", anchor=(0.5, 0), pos=(0, 260), size=(800, 90), font=56),
        button("PrevButton", "<", bind(VS, "prevCar"), id="prevCarBtn", anchor=(0, 0.5), pos=(60, 0),
               size=(140, 140)),
        button("NextButton", ">", bind(VS, "nextCar"), id="nextCarBtn", anchor=(1, 0.5), pos=(-60, 0),
               size=(140, 140)),
        button("SelectButton", "Select", bind(VS, "toLevelSelection"), id="selectCarBtn", anchor=(0.5, 0),
               pos=(0, BANNER_CLEAR), size=(320, 110)),
        button("BackButton", "Back", bind(VS, "toMainMenu"), id="backBtn", anchor=(0, 1), pos=(40, -40),
               size=(200, 90), back=True))
    controller = comp("VehicleSelection", btnSound="#btnSound", smallCar="#smallCar", largeCar="#largeCar",
                      carName="#carName", currentCar=1)
    objects = [*stage((0, 2.2, -7), (12, 0, 0)), click_sound(), menu_music(),
               car("LuxurySaloon", "largeCar", 4.8, 0.8, (0.1, 0.12, 0.14, 1), True),
               car("HunchBackCoupe", "smallCar", 3.4, 0.7, (0.8, 0.15, 0.1, 1), False),
               obj("VehicleSelection", id=VS, comps=[controller]), ui]
    return {"name": "VehicleSelection", "objects": objects}


# ---- output -------------------------------------------------------------------------------------------


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "scenes")
    for make in (main_menu, mode_selection, level_selection, vehicle_selection):
        data = make()
        path = os.path.join(out_dir, data["name"] + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(dress(data)))
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
