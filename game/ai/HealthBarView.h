#pragma once
// HealthBarView: an enemy's health bar as the player sees it, floating over its head. The value is the
// Slider on the same object, which the enemy lowers as it is hurt; this draws it: `fill` (a child box a
// metre wide at full health) shrinks towards the left end and turns from green to red, in front of `back`,
// and the bar turns to face the camera. Each drop of the value flashes the enemy's body (`body`, the
// renderer whose slot 0 dresses it) towards white for `flashTime`, so a hit reads even in a crowd. At 0
// (dead, or knocked down to nothing so that the next hit kills) the bar hides and the body darkens.
#include "platform/engine/core/Component.h"

namespace sky {

class Renderer;
class Slider;
class Material;

class HealthBarView : public Component {
    SKY_COMPONENT(HealthBarView, Component)
  public:
    static constexpr float kFlashShare = 0.65f;  // how far towards white a hit flashes the body
    static constexpr float kDeadShade = 0.45f;   // a dead body's colour, as a share of its own

    Handle<Object> fill, back;
    Handle<Renderer> body;
    float width = 1;  // the fill's width at full health, metres
    float flashTime = 0.15f;
    float shown = 1;  // the share of health last drawn
    bool flashing = false;

    static void reflect(Reflector<HealthBarView>& r);

    void onStart() override;
    void onLateFrame() override;

  private:
    void dress(float share);
    void tintBody(Vec4 c);

    Handle<Slider> slider_;
    Vec4 bodyColor_{1, 1, 1, 1};
    float flashLeft_ = 0;
    bool hidden_ = false;
};

}  // namespace sky
