#pragma once
// HeroHealthBar: the hero's health on the gameplay screen. Every frame it reads the hero's character
// controller (the controller's `player`) and shows health over maximum as the share of `fill` (a
// horizontally filled image) and as "HP 90/150" in `label`, rewritten only when a number changes. Each
// drop flashes `hurtFlash` (a red image over the screen) and lets it fade over `flashTime`, so a player
// feels a blow land even while looking elsewhere.
#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;
class HeroController;
class Image;
class Text;

class HeroHealthBar : public Component {
    SKY_COMPONENT(HeroHealthBar, Component)
  public:
    static constexpr float kFlashAlpha = 0.35f;  // the red's strength right after a blow

    Handle<GamePlayManager> gpm;
    Handle<Image> fill, hurtFlash;
    Handle<Text> label;
    float flashTime = 0.4f;

    static void reflect(Reflector<HeroHealthBar>& r);

    void onStart() override;
    void onFrame() override;

  private:
    Handle<HeroController> hero_;
    int health_ = -1, max_ = -1;  // last shown
    float flashLeft_ = 0;
};

}  // namespace sky
