#pragma once
// AILook: an enemy turret's head. Without a target it picks the nearest object of its target tags within
// `Distance` (for the last tag that has one), with a random weapon of its rack; with one it turns towards
// it (three times the frame time a frame) and fires that weapon while aimed within about 25 degrees
// (cosine above 0.9). After 3 seconds it lets the target go and picks again. The target's WeaponAlarm hears
// of it (the radar alarm) while it is tracked.
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class WeaponController;

class AILook : public Component {
    SKY_COMPONENT(AILook, Component)
  public:
    static constexpr float kAimCos = 0.9f;
    static constexpr float kTurnRate = 3;
    static constexpr float kTrackTime = 3;

    std::vector<std::string> TargetTag{"Enemy"};
    float Distance = 1000;
    Handle<sky::WeaponController> WeaponController;
    int32_t indexWeapon = 0;
    float timeAIattack = 0;

    static void reflect(Reflector<AILook>& r);

    Object* target() const { return _target.get(); }
    void setTarget(Object* t);
    void SetFollowAlarm(Object* obj, bool isBeginFollow);
    void LookProcessing();

    void onStart() override;
    void onFrame() override { LookProcessing(); }
    void onDestroy() override;

  private:
    Handle<Object> targetHandle() const { return _target; }
    void setTargetHandle(Handle<Object> t) { setTarget(t.get()); }
    Handle<Object> _target;
    std::vector<Object*> found_;
};

}  // namespace sky
