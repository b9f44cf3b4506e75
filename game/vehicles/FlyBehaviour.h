#pragma once
// FlyBehaviour: the helicopter's flight, one behaviour of the behaviour manager on the helicopter.
// flyHeli() toggles flying half a second later (startFlying): gravity off and this behaviour current while
// flying, a second of lift-off (or of lift before falling, when landing) raising it `jumpFactor` a frame.
// While current, every physics step pushes the body where the camera looks, by the stick; a still stick
// (both axes within 0.2) levels it. The boarding zone under it shows the enter button to the hero.
#include <string>

#include "platform/kits/heli/BehaviourBase.h"

namespace sky {

class AudioSource;
class CapsuleCollider;

class FlyBehaviour : public BehaviourBase {
    SKY_COMPONENT(FlyBehaviour, BehaviourBase)
  public:
    static constexpr float kStillStick = 0.2f;
    static constexpr float kTakeOffDelay = 0.5f, kLiftOffTime = 1.f;

    std::string flyButton = "Fly";
    float flySpeed = 4;
    float sprintFactor = 2;
    float flyMaxVerticalAngle = 60;
    Handle<AudioSource> heliSound;
    int flyBool = 0;
    bool fly = false;
    Handle<CapsuleCollider> col;
    Handle<Object> enterHeliBtn;
    float jumpFactor = 0.1f;
    bool initialFlight = false;

    static void reflect(Reflector<FlyBehaviour>& r);

    void flyHeli();
    void startFlying();
    void flyHeli2();
    void FlyManagement(float horizontal, float vertical);
    Vec3 Rotating(float horizontal, float vertical) const;

    void behaviourStep() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace sky
