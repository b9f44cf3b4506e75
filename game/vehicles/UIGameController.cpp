#include "game/vehicles/UIGameController.h"

#include <string>

#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/heli/PlayerController.h"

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
        .field("WeaponIcon", &U::WeaponIcon)
        .field("BulletCount", &U::BulletCount)
        .field("ReloadProcess", &U::ReloadProcess)
        .field("WeaponIcons", &U::WeaponIcons)
        .field("EnemyRadarAlarm", &U::EnemyRadarAlarm)
        .field("RocketAlarm", &U::RocketAlarm)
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

int UIGameController::iconOf(int weaponType) {
    constexpr int n = static_cast<int>(sizeof kIconOfType / sizeof kIconOfType[0]);
    return weaponType >= 0 && weaponType < n ? kIconOfType[weaponType] : -1;
}

void UIGameController::onCreate() {
    runtime = Handle<UIGameController>(*this);
}

void UIGameController::onStart() {
    ShowInfoPanel(false);
}

void UIGameController::SetPlayer(PlayerController& /*player*/) {
    setActive(PlayerUI, true);
    Log::warning("UIGameController:  WeaponController not found");
    Log::warning("UIGameController:  PlayerDamageManager not found");
    Log::warning("UIGameController: WeaponAlarm not found");
}

void UIGameController::DeletePlayer(PlayerController* /*player*/) {
    setActive(PlayerUI, false);
    setActive(RocketAlarm, false);
    setActive(EnemyRadarAlarm, false);
}

void UIGameController::PlayerHPChanged(float /*percent*/) {}

void UIGameController::SetRocketAlarm(bool on) {
    setActive(RocketAlarm, on);
}

void UIGameController::SetRadarAlarm(bool on) {
    setActive(EnemyRadarAlarm, on);
}

void UIGameController::OnChangeCurrentWeapon() {}

void UIGameController::SwitchUpWeapon() {}

void UIGameController::ShowInfo() {
    ShowInfoPanel(true);
}

void UIGameController::HideInfo() {
    ShowInfoPanel(false);
}

void UIGameController::ShowInfoPanel(bool isShow) {
    setActive(EngineForceView, !isShow);
}

void UIGameController::RestartGame() {}

void UIGameController::onFrame() {}

}  // namespace sky
