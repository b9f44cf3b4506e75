#!/usr/bin/env python3
"""Scene parts of the shops, the daily reward and the consent panel, shared by the scene generators.

    import menu_panels as mp
    canvas_children += [mp.consent_panel(), mp.reward_panel(), *mp.shop_panels()]
    objects += mp.menu_components()

Every function returns JSON-ready dicts in the scene format of SceneLoader.h. Standard library only.

Ids these parts define (main menu; the gameplay shop prefixes its own with "store", see below):

    privacyPanel          consent panel, shown when the scene opens (PrivacyPolicy.privacyPanel)
    privacyAcceptBtn      -> #privacyPolicy.acceptPolicy
    privacyDeclineBtn     -> #privacyPolicy.declinePolicy
    privacyLinkBtn        -> #privacyPolicy.visitWebsite
    privacyPolicy         the PrivacyPolicy component (on object "PrivacyPolicy", id privacyPolicyObj)

    rewardPanel           daily reward panel, hidden at start (DateMaster.rewardPanel)
    dailyReward1..7       reward tiles with an Image (DateMaster.dailyRewards)
    rewardBorder1..7      tile borders (DateMaster.rewardsBorders)
    claimRewardBtn        -> #dateMaster.claimDailyReward
    dateMaster            the DateMaster component (on object "DateMaster", id dateMasterObj)

    costumesPanel         costume shop panel, hidden at start; carries CharacterSelection id characterSelection
    powersPanel           power shop panel, hidden at start; carries PowerSelection id powerSelection
    costumeModel1..5      display models of the costumes      powerModel1..5  of the powers
    costumeLockImg, costumeDialog, costumeDialogTxt, costumeSelectBtn, costumeUnlockBtn, costumePrice,
    costumeName, costumeNextBtn, costumePrevBtn, costumeBackBtn, costumePlayBtn, costumeHomeBtn,
    costumeDialogOkBtn    and the same with the "power" prefix (powerName is PowerSelection.powerTxt)
    shopClick             the click sound of both shops (AudioSource, object in menu_components())

In the gameplay scene (shop_panels(gameplay=True)) the panels are storeCostumePanel / storePowerPanel and
every inner id gets the prefix "store" with a capital after it (storeCostumeSelectBtn, storePowerName...),
the choose buttons call selectGPCostume and the back buttons backToMMPanel; the click sound is storeShopClick
(returned by gameplay_components(), with the LoadPlayer costume loader on the hero: load_player_fields()).

What the main-menu generator must supply (arguments with these defaults):
    main_panel = "#mainMenuPanel"   the panel a shop returns to (CharacterSelection.mmPanel)
    menu_hero  = "#player"          the menu hero with a SkinnedMeshRenderer (CharacterSelection.mmPlayerMat)
and it should give MainMenu.playerMaterials = COSTUME_MATERIALS, costumesPanel = "#costumesPanel",
powersPanel = "#powersPanel". The materials' colours are in COSTUME_COLORS (for scenes/materials.json).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402
from scene_json import button, comp, image, obj, text  # noqa: E402

COSTUME_MATERIALS = [f"HeroCostume{k}" for k in range(1, 6)]
COSTUME_COLORS = {
    "HeroCostume1": [0.85, 0.9, 1.0, 1],   # Wind Master
    "HeroCostume2": [0.4, 0.8, 1.0, 1],    # Frost Man
    "HeroCostume3": [1.0, 0.35, 0.1, 1],   # Flame Suit
    "HeroCostume4": [0.1, 0.1, 0.15, 1],   # Black Bolt
    "HeroCostume5": [1.0, 0.9, 0.1, 1],    # Yellow Ripper
}
REWARD_DAYS = 7
PRIVACY_LINK = "https://skyhook.example.com/privacy"


# ---- building blocks --------------------------------------------------------------------------------------

def panel(name, *children, id=None, active=False, size=(1400, 760), color=(0.08, 0.1, 0.16, 0.94), comps=(),
          modal=False):
    return scene_json.panel(name, *children, id=id, active=active, size=size, color=color, comps=comps,
                            modal=modal)


# ---- consent ------------------------------------------------------------------------------------------

def consent_panel():
    """Shown when the scene opens; PrivacyPolicy hides it at start once consent is stored."""
    p = "#privacyPolicy"
    return panel("PrivacyPanel",
                 text("Title", "PRIVACY POLICY", pos=(0, 250), font=56),
                 text("Body", "We use adverts and analytics to keep this game free. "
                      "Please accept our privacy policy to continue.", pos=(0, 100), size=(1200, 160), font=34),
                 button("AcceptButton", "Accept", f"{p}.acceptPolicy", id="privacyAcceptBtn", pos=(-220, -150)),
                 button("DeclineButton", "Decline", f"{p}.declinePolicy", id="privacyDeclineBtn", pos=(220, -150)),
                 button("PolicyLinkButton", "Read Policy", f"{p}.visitWebsite", id="privacyLinkBtn",
                        pos=(0, -280), size=(360, 80)),
                 id="privacyPanel", active=True, size=(1400, 700), modal=True)


# ---- daily reward -------------------------------------------------------------------------------------

# Dark text: it stays readable on the pale tiles and on the grey of days already claimed.
TILE_TEXT = (0.02, 0.02, 0.05, 1)
REWARD_LABELS = ["5242880", "200", "300", "400", "500", "600", "Flame Suit", "110", "150"]


def reward_panel(days=REWARD_DAYS):
    tiles = []
    for k in range(1, days + 1):
        x = -540 + (k - 1) * 180
        tiles.append(image(f"Day{k}",
                           text("Day", f"Day {k}", pos=(0, 50), size=(160, 50), font=28, color=TILE_TEXT),
                           text("Reward", REWARD_LABELS[k - 1], pos=(0, -30), size=(160, 50), font=26,
                                color=TILE_TEXT),
                           image("Border", id=f"rewardBorder{k}", size=(170, 200), color=(1, 0.85, 0.2, 0.5)),
                           id=f"dailyReward{k}", pos=(x, 40), size=(160, 180), color=(0.95, 0.95, 1, 1)))
    return panel("RewardPanel",
                 text("Title", "DAILY REWARD", pos=(0, 270), font=56),
                 *tiles,
                 button("ClaimButton", "Claim", "#dateMaster.claimDailyReward", id="claimRewardBtn",
                        pos=(0, -250)),
                 id="rewardPanel", size=(1400, 700), modal=True)


# ---- shops --------------------------------------------------------------------------------------------

COSTUMES = ["Wind Master", "Frost Man", "Flame Suit", "Black Bolt", "Yellow Ripper"]
POWERS = ["Air Power", "Snow Power", "Fire Power", "Electric Power", "Red Power"]
POWER_COLORS = [(0.8, 0.9, 1, 1), (0.5, 0.85, 1, 1), (1, 0.4, 0.05, 1), (0.7, 0.7, 1, 1), (0.9, 0.1, 0.1, 1)]


def _ident(prefix, name):
    return prefix + name[0].upper() + name[1:] if prefix else name


def _shop(kind, gameplay, main_panel, menu_hero):
    costume = kind == "costume"
    pre = "store" if gameplay else ""
    i = lambda name: _ident(pre, name)  # noqa: E731
    cls, cid = ("CharacterSelection", "characterSelection") if costume else ("PowerSelection", "powerSelection")
    cid = i(cid)
    me = "#" + cid
    names = COSTUMES if costume else POWERS
    models = []
    for k in range(1, 6):
        color = COSTUME_COLORS[COSTUME_MATERIALS[k - 1]] if costume else POWER_COLORS[k - 1]
        models.append(image(f"{'Costume' if costume else 'Power'}{k}", id=i(f"{kind}Model{k}"),
                            pos=(0, 60), size=(260, 360), color=color, active=False))
    fields = dict(btnSound="#" + i("shopClick"), characters=["#" + i(f"{kind}Model{k}") for k in range(1, 6)],
                  lockImg="#" + i(f"{kind}LockImg"), dialog="#" + i(f"{kind}Dialog"),
                  dialogTxt="#" + i(f"{kind}DialogTxt"), selectBtn="#" + i(f"{kind}SelectBtn"),
                  unlockBtn="#" + i(f"{kind}UnlockBtn"), price="#" + i(f"{kind}Price"),
                  mmPanel=main_panel)
    fields["costumeTxt" if costume else "powerTxt"] = "#" + i(f"{kind}Name")
    if costume:
        fields.update(mmPlayerMat=menu_hero, playerMaterials=list(COSTUME_MATERIALS))
    choose = f"{me}.selectGPCostume" if gameplay else f"{me}.selectCostume"
    back = f"{me}.backToMMPanel" if gameplay else f"{me}.backToMMPanel2"
    children = [
        text("Title", "COSTUMES" if costume else "POWERS", pos=(0, 320), font=56),
        *models,
        image("Lock", text("Label", "LOCKED", size=(200, 60), font=32), id=i(f"{kind}LockImg"), pos=(0, 60),
              size=(200, 200), color=(0, 0, 0, 0.6), active=False),
        text("Name", names[0], id=i(f"{kind}Name"), pos=(0, -170)),
        text("Price", "", id=i(f"{kind}Price"), pos=(0, -230), size=(400, 60), font=36),
        button("PrevButton", "<", f"{me}.prevCar", id=i(f"{kind}PrevBtn"), pos=(-420, 60), size=(120, 120)),
        button("NextButton", ">", f"{me}.nextCar", id=i(f"{kind}NextBtn"), pos=(420, 60), size=(120, 120)),
        button("SelectButton", "Select", choose, id=i(f"{kind}SelectBtn"), pos=(0, -310)),
        button("UnlockButton", "Unlock", f"{me}.unlockCharacter", id=i(f"{kind}UnlockBtn"), pos=(0, -310),
               active=False),
        button("BackButton", "Back", back, id=i(f"{kind}BackBtn"), pos=(-560, 320), size=(200, 90), back=True),
    ]
    if not gameplay:
        children += [button("PlayButton", "Play", f"{me}.toLevelSelection", id=i(f"{kind}PlayBtn"),
                            pos=(560, -310), size=(220, 90)),
                     button("HomeButton", "Home", f"{me}.toMainMenu", id=i(f"{kind}HomeBtn"),
                            pos=(560, 320), size=(200, 90))]
    dialog_id = i(f"{kind}Dialog")
    children.append(panel("Dialog",
                          text("Message", "", id=i(f"{kind}DialogTxt"), pos=(0, 60), size=(900, 160), font=36),
                          button("OkButton", "OK", f"#{dialog_id}.SetActive(false)", id=i(f"{kind}DialogOkBtn"),
                                 pos=(0, -100), back=True),
                          id=dialog_id, size=(1000, 400), color=(0.15, 0.15, 0.2, 0.98), modal=True))
    panel_id = ("storeCostumePanel" if costume else "storePowerPanel") if gameplay else \
        ("costumesPanel" if costume else "powersPanel")
    return panel("CostumePanel" if costume else "PowerPanel", *children, id=panel_id,
                 comps=[comp(cls, id=cid, **fields)])


def shop_panels(gameplay=False, main_panel=None, menu_hero="#player"):
    """[costume panel, power panel], both hidden. In gameplay they return to the gameplay screen."""
    if main_panel is None:
        main_panel = "#mainCanvas" if gameplay else "#mainMenuPanel"
    return [_shop("costume", gameplay, main_panel, menu_hero if not gameplay else None),
            _shop("power", gameplay, main_panel, None)]


def _click(id):
    return obj("ShopClick", id=id,
               comps=[comp("AudioSource", clip="ui_click", loop=False, playOnAwake=False, spatial=False)])


def menu_components(privacy_link=PRIVACY_LINK, days=REWARD_DAYS):
    """The non-UI objects of the main menu: consent, daily reward and the shops' click sound."""
    return [
        obj("PrivacyPolicy", id="privacyPolicyObj",
            comps=[comp("PrivacyPolicy", id="privacyPolicy", privacyPanel="#privacyPanel",
                        privacyLink=privacy_link)]),
        obj("DateMaster", id="dateMasterObj",
            comps=[comp("DateMaster", id="dateMaster", rewardPanel="#rewardPanel",
                        dailyRewards=[f"#dailyReward{k}" for k in range(1, days + 1)],
                        rewardsBorders=[f"#rewardBorder{k}" for k in range(1, days + 1)])]),
        _click("shopClick"),
    ]


def gameplay_components():
    return [_click("storeShopClick")]


# The hero's body: the rig template (its origin at the feet, a metre below the hero's centre) painted from
# the skinned renderer's slots: the costume, skin, trim (gloves, boots, belt) and the mask's top.
HERO_SKIN = ["Skin", "Trim", "Trim"]


def hero_body(costume=0, feet=-1.0):
    """(the rig copy, its components) for a hero object: skinned renderer, Rig, Animator."""
    body = {"template": "HumanRig", "name": "Body", "position": [0, feet, 0]}
    return body, [comp("SkinnedMeshRenderer", materials=[COSTUME_MATERIALS[costume], *HERO_SKIN]),
                  comp("Rig", height=1.85), comp("Animator", controller="Hero", ikPass=True)]


def load_player_fields():
    """LoadPlayer on the gameplay hero: dress by material slot 0."""
    return comp("LoadPlayer", id="loadPlayer", isMaterial=True, MaterialLayerNumber=0,
                firstSkin=COSTUME_MATERIALS[0], secondSkin=COSTUME_MATERIALS[1], thirdSkin=COSTUME_MATERIALS[2],
                fourthSkin=COSTUME_MATERIALS[3], fifthSkin=COSTUME_MATERIALS[4])
