#pragma once
// UIGameController: the helicopter's screen. Bound to the player's helicopter by the game controller, it
// shows the current weapon's icon and ammunition (refreshed when the weapon changes), the reload bar
// (every frame), the hit points as a number and a bar, and the radar and rocket warnings while turrets
// track the helicopter or missiles follow it. Buttons switch weapon and toggle the information panel.
#include <string>
#include <vector>

#include "platform/kits/heli/PlayerDisplay.h"
#include "platform/kits/weapons/WeaponType.h"

namespace sky {

class PlayerDamageManager;
class WeaponAlarm;
class WeaponController;

class UIGameController : public PlayerDisplay {
    SKY_COMPONENT(UIGameController, PlayerDisplay)
  public:
    static Handle<UIGameController> runtime;  // the most recently created

    Handle<Object> PlayerUI;
    Handle<Object> UpDragView, HeigthUpView, HeigthView;
    Handle<Object> EngineForceView;
    Handle<sky::WeaponController> WeaponController;
    Handle<Object> WeaponIcon;
    Handle<Object> BulletCount;
    Handle<Object> ReloadProcess;
    std::vector<std::string> WeaponIcons;  // sprite names
    Handle<sky::WeaponAlarm> WeaponAlarm;
    Handle<Object> EnemyRadarAlarm;
    Handle<Object> RocketAlarm;
    Handle<sky::PlayerDamageManager> PlayerDamageManager;
    Handle<Object> HpValueText;
    Handle<Object> HpIcon;

    static void reflect(Reflector<UIGameController>& r);

    void SetPlayer(PlayerController& player) override;
    void DeletePlayer(PlayerController* player) override;

    void PlayerHPChanged(float percent);
    void SetRocketAlarm(bool on);
    void SetRadarAlarm(bool on);
    void OnChangeCurrentWeapon();

    void SwitchUpWeapon();
    void ShowInfo();
    void HideInfo();
    void ShowInfoPanel(bool isShow);
    void RestartGame();

    // The icon a weapon type shows (its index into WeaponIcons), or -1 for a type without one.
    static int iconOf(WeaponType type);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};

}  // namespace sky
