#pragma once
// DestroyGameObject: on the traffic spawner's cars and pedestrians. Far from the hero (beyond
// `clearDistance`) and seen by no camera, the object is cleared so the spawner can make a new one near
// him. A car also blows up: on the fourth `explode` (the powers' fire hits) or at once on `explodeMissile`
// (a missile or an energy ball): thrown by an explosion, the explosion effect spawned for 3 s, its fire
// shown, one more in GameConstants::carDestructionCount, the wreck removed later (`destroyCar`).
//
// The spawner's counts follow every removal of a counted object, once: clearing and destroyCar lower them
// as they remove, and any other end of the object (explode's own removal after 5 s, a pedestrian run
// over) lowers them as it goes.
#include "platform/engine/core/Component.h"

namespace sky {

class Renderer;
class TrafficSpawner;

class DestroyGameObject : public Component {
    SKY_COMPONENT(DestroyGameObject, Component)
  public:
    static constexpr float kExplosionForce = 70000;
    static constexpr float kExplosionRadius = 6;
    static constexpr float kEffectLife = 3;   // the explosion effect's copy
    static constexpr float kRemoveAfter = 5;  // explode's own removal of the car
    static constexpr float kWreckLife = 7;    // destroyCar, scheduled
    static constexpr int kHitsToExplode = 4;

    float clearDistance = 150;
    Handle<Object> myRoot;
    Handle<Renderer> myBody;
    Handle<Object> explosion;
    Handle<Object> fire;
    bool human = false;
    bool vehicle = false;
    int hitCount = 0;
    static void reflect(Reflector<DestroyGameObject>& r);

    void explode();
    void explodeMissile();
    void destroyCar();
    // Out of the traffic for good (the hero took the car): the spawner stops counting it and makes
    // another, and it is no longer cleared: it stays where the hero leaves it.
    void leaveTraffic() { release(); }

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    void blowUp();   // force, effect, fire and the count, shared by both ways of blowing up
    void release();  // lowers the spawner's counts, once
    Handle<TrafficSpawner> spawner_;
    bool released_ = false;
};

}  // namespace sky
