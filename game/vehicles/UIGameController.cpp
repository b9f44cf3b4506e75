/*
 * Binds a screen to one player's weapon, damage and alarm components and redraws from their
 * events. SetPlayer finds the components, keeps handles to them and subscribes; DeletePlayer uses
 * the same handles to unsubscribe, so it has to run before another SetPlayer replaces them. Only
 * the reload bar is polled, in onFrame. Missing components or widgets are skipped, so a partly
 * built screen still works for the rest.
 */
#include "game/vehicles/UIGameController.h"

#include <string>

#include "game/vehicles/PlayerDamageManager.h"
#include "game/vehicles/WeaponAlarm.h"
#include "game/vehicles/WeaponController.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/heli/PlayerController.h"
#include "platform/kits/weapons/Weapons.h"

namespace sky {

SKY_REGISTER(UIGameController)

Handle<UIGameController> UIGameController::runtime;

void UIGameController::reflect(Reflector<UIGameController>& r) {
    using U = UIGameController;
    r.field("PlayerUI", &U::PlayerUI)
        .field("UpDragView", &U::UpDragView)
        .field("HeigthUpView", &U::HeigthUpView)
        .field("HeigthView", &U::HeigthView)
        .field("EngineForceView", &U::EngineForceView)
        .field("WeaponController", &U::WeaponController)
        .field("WeaponIcon", &U::WeaponIcon)
        .field("BulletCount", &U::BulletCount)
        .field("ReloadProcess", &U::ReloadProcess)
        .field("WeaponIcons", &U::WeaponIcons)
        .field("WeaponAlarm", &U::WeaponAlarm)
        .field("EnemyRadarAlarm", &U::EnemyRadarAlarm)
        .field("RocketAlarm", &U::RocketAlarm)
        .field("PlayerDamageManager", &U::PlayerDamageManager)
        .field("HpValueText", &U::HpValueText)
        .field("HpIcon", &U::HpIcon)
        .method("PlayerHPChanged", &U::PlayerHPChanged)
        .method("SetRocketAlarm", &U::SetRocketAlarm)
        .method("SetRadarAlarm", &U::SetRadarAlarm)
        .method("OnChangeCurrentWeapon", &U::OnChangeCurrentWeapon)
        .method("SwitchUpWeapon", &U::SwitchUpWeapon)
        .method("ShowInfo", &U::ShowInfo)
        .method("HideInfo", &U::HideInfo)
        .method("ShowInfoPanel", &U::ShowInfoPanel)
        .method("RestartGame", &U::RestartGame);
}

namespace {
// Does nothing when the handle is empty or the object has no Text, so callers pass optional
// widgets unchecked.
void setText(const Handle<Object>& o, const std::string& s) {
    if (Object* obj = o.get())
        if (Text* t = obj->getComponent<Text>()) t->text = s;
}
void setFill(const Handle<Object>& o, float f) {
    if (Object* obj = o.get())
        if (Image* i = obj->getComponent<Image>()) i->setFillAmount(f);
}
}  // namespace

// The numbers are positions in WeaponIcons, so the order of that list must match: minigun first,
// Standard last at 5. Adding a weapon type needs a case here and a sprite at the same position.
int UIGameController::iconOf(WeaponType type) {
    switch (type) {
        case WeaponType::Standard:
            return 5;
        case WeaponType::WeaponMinigun:
            return 0;
        case WeaponType::WeaponMiniRocket:
            return 1;
        case WeaponType::WeaponMortar:
            return 2;
        case WeaponType::WeaponRocket:
            return 3;
        case WeaponType::WeaponBomb:
            return 4;
    }
    // Reached by a type with no case above; the caller then leaves the icon as it is.
    return -1;
}

void UIGameController::onCreate() {
    // Each new screen replaces the previous one here, unlike InputController, which keeps its
    // first.
    runtime = Handle<UIGameController>(*this);
}

void UIGameController::onStart() {
    // Starts with the information hidden, which by ShowInfoPanel's inverted rule means
    // EngineForceView is shown.
    ShowInfoPanel(false);
}

void UIGameController::SetPlayer(PlayerController& player) {
    setActive(PlayerUI, true);
    Object& root = player.object();
    // The sky:: prefix is needed because the member of the same name hides the type inside this
    // class.
    WeaponController = root.getComponentInChildren<sky::WeaponController>(true);
    WeaponAlarm = root.getComponentInChildren<sky::WeaponAlarm>(true);
    PlayerDamageManager = root.getComponentInChildren<sky::PlayerDamageManager>(true);
    if (sky::WeaponController* rack = WeaponController.get())
        rack->OnChangeCurrentWeapon.subscribe(*this, &UIGameController::OnChangeCurrentWeapon);
    else
        Log::warning("UIGameController:  WeaponController not found");
    if (sky::PlayerDamageManager* hp = PlayerDamageManager.get()) {
        hp->OnHPChanged.subscribe(*this, &UIGameController::PlayerHPChanged);
        // The number and a full bar are set by hand here, because PlayerHPChanged runs only once
        // the hit points change.
        setText(HpValueText, std::to_string(hp->HP));
        setFill(HpIcon, 1);
    } else {
        Log::warning("UIGameController:  PlayerDamageManager not found");
    }
    sky::WeaponAlarm* alarm = WeaponAlarm.get();
    if (!alarm) {
        Log::warning("UIGameController: WeaponAlarm not found");
        // The alarm comes last, so returning here leaves the weapon and hit point subscriptions
        // made above in force.
        return;
    }
    alarm->OnRadarAlarm.subscribe(*this, &UIGameController::SetRadarAlarm);
    alarm->OnRocketAlarm.subscribe(*this, &UIGameController::SetRocketAlarm);
    // Both warnings start hidden and wait for the alarm's next events, so none carries over from
    // an earlier player.
    setActive(RocketAlarm, false);
    setActive(EnemyRadarAlarm, false);
}

// The argument is not used: what gets unsubscribed are the components SetPlayer stored. Each is
// checked on its own, since one may be gone while the others still live.
void UIGameController::DeletePlayer(PlayerController* /*player*/) {
    setActive(PlayerUI, false);
    setActive(RocketAlarm, false);
    setActive(EnemyRadarAlarm, false);
    if (sky::PlayerDamageManager* hp = PlayerDamageManager.get())
        hp->OnHPChanged.unsubscribe(*this, &UIGameController::PlayerHPChanged);
    if (sky::WeaponController* rack = WeaponController.get())
        rack->OnChangeCurrentWeapon.unsubscribe(*this, &UIGameController::OnChangeCurrentWeapon);
    if (sky::WeaponAlarm* alarm = WeaponAlarm.get()) {
        alarm->OnRadarAlarm.unsubscribe(*this, &UIGameController::SetRadarAlarm);
        alarm->OnRocketAlarm.unsubscribe(*this, &UIGameController::SetRocketAlarm);
    }
}

void UIGameController::PlayerHPChanged(float percent) {
    const sky::PlayerDamageManager* hp = PlayerDamageManager.get();
    if (!hp) return;  // the holder is gone
    setText(HpValueText, std::to_string(hp->HP));
    // The bar takes the fraction from the event, where 1 is full, while the number is read from
    // the component.
    setFill(HpIcon, percent);
}

void UIGameController::SetRocketAlarm(bool on) {
    setActive(RocketAlarm, on);
}

void UIGameController::SetRadarAlarm(bool on) {
    setActive(EnemyRadarAlarm, on);
}

void UIGameController::OnChangeCurrentWeapon() {
    const sky::WeaponController* rack = WeaponController.get();
    const Launcher* weapon = rack ? rack->GetCurrentWeapon() : nullptr;
    // Without a weapon the last icon and count stay on screen.
    if (!weapon) return;
    const int icon = iconOf(weapon->WeaponType);
    // A type without an icon, or a list that is too short, keeps the old sprite: with five names,
    // Standard at 5 is skipped. The ammunition text below is updated either way.
    if (icon >= 0 && icon < static_cast<int>(WeaponIcons.size()))
        if (Object* o = WeaponIcon.get())
            if (Image* i = o->getComponent<Image>()) i->sprite = WeaponIcons[static_cast<size_t>(icon)];
    // Shown as current over maximum, for example "30/100".
    setText(BulletCount, std::to_string(weapon->Ammo) + "/" + std::to_string(weapon->AmmoMax));
}

void UIGameController::SwitchUpWeapon() {
    // The screen is not touched here; the new icon arrives through OnChangeCurrentWeapon when the
    // rack raises its event.
    if (sky::WeaponController* rack = WeaponController.get()) rack->SwitchWeaponUp();
}

void UIGameController::ShowInfo() {
    ShowInfoPanel(true);
}

void UIGameController::HideInfo() {
    ShowInfoPanel(false);
}

void UIGameController::ShowInfoPanel(bool isShow) {
    // The panel and EngineForceView exclude each other: true hides the view, false brings it back.
    setActive(EngineForceView, !isShow);
}

void UIGameController::RestartGame() {}

void UIGameController::onFrame() {
    const sky::WeaponController* rack = WeaponController.get();
    const Launcher* weapon = rack ? rack->GetCurrentWeapon() : nullptr;
    // The bar shows the opposite of ReloadingProcess: a value of 0.25 gives a fill of 0.75, and 0
    // gives a full bar.
    if (weapon) setFill(ReloadProcess, 1 - weapon->ReloadingProcess);
}

}  // namespace sky
