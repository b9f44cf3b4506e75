// The helicopter's screen bound to a helicopter: hit points, the weapon's icon and ammunition at a weapon
// change (not at a shot), the reload bar, the warnings while any alarm owner is left, unbinding, and the
// warnings written for what a helicopter lacks.
#include "game/vehicles/UIGameController.h"

#include "game/vehicles/PlayerDamageManager.h"
#include "game/vehicles/WeaponAlarm.h"
#include "game/vehicles/WeaponController.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/heli/PlayerController.h"
#include "platform/kits/weapons/Weapons.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Sets up a helicopter whose rack holds two launchers, and a separate screen object whose fields
// point at plain widgets, then checks what those widgets show. SetUp leaves the screen unbound, so
// each test calls SetPlayer itself and can tell what binding alone changes. After that the tests
// act on the helicopter's own components (damage, weapon switch, alarms) and read the result from
// the widgets, mostly without running a frame in between.
class UIGameControllerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Object* heli = scene().createObject("Heli");
        player = heli->addComponent<PlayerController>();
        hp = heli->addComponent<PlayerDamageManager>();
        alarm = heli->addComponent<WeaponAlarm>();
        Object* rackObj = scene().createObject("Rack", heli);
        // The bomb is created before the gun, and the tests rely on that order: SwitchWeapon(0)
        // must select the bomb and one step up the gun.
        bomb = scene().createObject("Bomb", rackObj)->addComponent<Launcher>();
        bomb->WeaponType = WeaponType::WeaponBomb;
        bomb->Ammo = 0;
        bomb->AmmoMax = 8;
        gun = scene().createObject("Gun", rackObj)->addComponent<Launcher>();
        gun->WeaponType = WeaponType::Standard;
        gun->Ammo = 12;
        gun->AmmoMax = 40;
        rack = rackObj->addComponent<WeaponController>();

        Object* hudObj = scene().createObject("HUD");
        hud = hudObj->addComponent<UIGameController>();
        hud->PlayerUI = scene().createObject("PlayerUI", hudObj);
        // Hidden beforehand, so that finding it active after SetPlayer proves that binding showed
        // it.
        hud->PlayerUI->setActive(false);
        hud->EnemyRadarAlarm = scene().createObject("Radar", hudObj);
        hud->RocketAlarm = scene().createObject("Rocket", hudObj);
        ammo = widget<Text>(hud->BulletCount, "Ammo");
        icon = widget<Image>(hud->WeaponIcon, "Icon");
        hpText = widget<Text>(hud->HpValueText, "HpText");
        hpBar = widget<Image>(hud->HpIcon, "HpBar");
        reload = widget<Image>(hud->ReloadProcess, "Reload");
        // Each name carries its own index, so the sprite a test reads tells which entry was
        // picked.
        hud->WeaponIcons = {"I0", "I1", "I2", "I3", "I4", "I5"};
        frames(1);
    }
    // Makes a child of the screen, stores the object in the controller's field and returns the
    // component: the controller holds the object while the test reads the widget on it.
    template <class W>
    W* widget(Handle<Object>& field, const char* name) {
        Object* o = scene().createObject(name, &hud->object());
        field = o;
        return o->addComponent<W>();
    }
    PlayerController* player = nullptr;
    PlayerDamageManager* hp = nullptr;
    WeaponAlarm* alarm = nullptr;
    WeaponController* rack = nullptr;
    Launcher *bomb = nullptr, *gun = nullptr;
    UIGameController* hud = nullptr;
    Text *ammo = nullptr, *hpText = nullptr;
    Image *icon = nullptr, *hpBar = nullptr, *reload = nullptr;
};

TEST_F(UIGameControllerTest, ReadOutsFollowTheHelicopterOnceBound) {
    hud->SetPlayer(*player);
    EXPECT_TRUE(hud->PlayerUI->activeSelf());
    EXPECT_EQ(hpText->text, "100");
    EXPECT_FLOAT_EQ(hpBar->fillAmount(), 1);
    EXPECT_FALSE(hud->EnemyRadarAlarm->activeSelf());
    EXPECT_FALSE(hud->RocketAlarm->activeSelf());
    EXPECT_EQ(ammo->text, "") << "the weapon is first shown at the first change";

    rack->SwitchWeapon(0);
    EXPECT_EQ(icon->sprite, "I4") << "a bomb";
    EXPECT_EQ(ammo->text, "0/8");
    rack->SwitchWeaponUp();
    EXPECT_EQ(icon->sprite, "I5") << "the standard gun";
    EXPECT_EQ(ammo->text, "12/40");
    gun->Ammo = 11;  // a shot
    frames(1);
    EXPECT_EQ(ammo->text, "12/40") << "the count changes at the next switch";
    // With two launchers, two steps up go from the gun to the bomb and back to the gun, which is
    // then shown with its new count of 11.
    hud->SwitchUpWeapon();
    hud->SwitchUpWeapon();
    EXPECT_EQ(ammo->text, "11/40");

    // The bar shows what is left of the process: 1 - 0.25 = 0.75.
    gun->ReloadingProcess = 0.25f;
    hud->onFrame();
    EXPECT_FLOAT_EQ(reload->fillAmount(), 0.75f);

    // 100 - 65 leaves 35, and 35 of 100 fills 0.35 of the bar. No frame runs before the checks, so
    // the read-out has to follow the damage at once.
    hp->ApplyDamage(65);
    EXPECT_EQ(hpText->text, "35");
    EXPECT_NEAR(hpBar->fillAmount(), 0.35f, 1e-6f);
}

TEST_F(UIGameControllerTest, TheRadarWarningStaysWhileAnyTurretTracks) {
    hud->SetPlayer(*player);
    Object* t1 = scene().createObject("Turret 1");
    Object* t2 = scene().createObject("Turret 2");
    alarm->StartFollowPlayer(t1);
    alarm->StartFollowPlayer(t2);
    // One of two owners leaves, so the warning must stay; it goes out only when the second one
    // cancels.
    alarm->CancelFollowPlayer(t1);
    EXPECT_TRUE(hud->EnemyRadarAlarm->activeSelf());
    alarm->CancelFollowPlayer(t2);
    EXPECT_FALSE(hud->EnemyRadarAlarm->activeSelf());
    // The first turret has already left the radar alarm, yet it can raise the rocket one: the two
    // warnings have separate owners.
    alarm->StartRocketFollowPlayer(t1);
    EXPECT_TRUE(hud->RocketAlarm->activeSelf());
}

TEST_F(UIGameControllerTest, UnboundItHidesAndHearsNothingMore) {
    hud->SetPlayer(*player);
    hud->DeletePlayer(player);
    EXPECT_FALSE(hud->PlayerUI->activeSelf());
    // While bound, these two calls would have changed the texts to "50" and "0/8"; afterwards both
    // must keep what they showed before.
    hp->ApplyDamage(50);
    rack->SwitchWeapon(0);
    EXPECT_EQ(hpText->text, "100");
    EXPECT_EQ(ammo->text, "");
}

TEST_F(UIGameControllerTest, AHelicopterWithoutWeaponsHitPointsOrAlarmIsNamedInTheLog) {
    Object* bare = scene().createObject("Bare");
    auto* p = bare->addComponent<PlayerController>();
    frames(1);
    hud->SetPlayer(*p);
    EXPECT_TRUE(Log::contains("UIGameController:  WeaponController not found"));
    EXPECT_TRUE(Log::contains("UIGameController:  PlayerDamageManager not found"));
    EXPECT_TRUE(Log::contains("UIGameController: WeaponAlarm not found"));
    // The three missing components are only logged; binding still completes and shows the screen.
    EXPECT_TRUE(hud->PlayerUI->activeSelf());
}

}  // namespace
