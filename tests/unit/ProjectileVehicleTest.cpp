// Projectiles against a parked car: which of its destructible part's operations each kind of hit calls
// (a blast at once, or one fire hit of the four), on the car hit or on the nearest ancestor with the part.
#include "game/ai/DestroyGameObject.h"
#include "game/hero/FireCollisionForwardScript.h"
#include "game/hero/Particle.h"
#include "game/hero/ShotBehavior.h"
#include "game/state/GameConstants.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/kits/fx/Fx.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

enum class Kind { Particle, Shot, Missile, Fire };

struct Case {
    const char* name;
    Kind kind;
    bool partOnParent;    // the car hit is a body part; the destructible sits on its parent
    int blasts, hits;     // cars blown up; fire hits counted towards the four
    bool projectileGone;  // destroyed (shots) or hidden (the others)
};

class ProjectileVehicleTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(ProjectileVehicleTest, CallsTheDestructiblePartsOperation) {
    const Case& c = GetParam();
    Object* car = scene().createObject("Car");
    car->setTag("Vehicle");
    car->setPosition(Vec3(0, 1, 5));
    car->addComponent<RigidBody>()->setIsKinematic(true);
    car->addComponent<BoxCollider>()->setSize(Vec3(2, 1.5, 4));
    Object* hit = car;
    if (c.partOnParent) {
        hit = scene().createObject("Door", car);
        hit->setTag("Vehicle");
        hit->setLocalPosition(Vec3(0, 0, -2.5));
        hit->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 0.2));
    }
    DestroyGameObject* wreck = car->addComponent<DestroyGameObject>();
    wreck->vehicle = true;
    GameConstants::carDestructionCount = 0;

    Object* p = scene().createObject("Projectile");
    p->setActive(false);
    p->setPosition(Vec3(0, 1, 0));
    p->addComponent<RigidBody>()->setIsKinematic(true);
    p->addComponent<SphereCollider>()->setIsTrigger(true);
    FireProjectile* ball = nullptr;
    switch (c.kind) {
        case Kind::Particle:
            p->addComponent<Particle>();
            break;
        case Kind::Shot:
        case Kind::Missile:
            p->addComponent<ShotBehavior>()->isMissile = c.kind == Kind::Missile;
            break;
        case Kind::Fire:
            ball = p->addComponent<FireProjectile>();
            ball->speed = 100;
            p->addComponent<FireCollisionForwardScript>()->CollisionHandler = ball;
            break;
    }
    const Handle<Object> shot(p);
    p->setActive(true);
    frames(30);

    EXPECT_EQ(GameConstants::carDestructionCount, c.blasts);
    EXPECT_EQ(wreck->hitCount, c.hits);
    EXPECT_EQ(!shot || !shot->activeInHierarchy(), c.projectileGone);
    if (ball) {
        EXPECT_TRUE(ball->exploded) << "the projectile hears of the contact first";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hits, ProjectileVehicleTest,
    ::testing::Values(Case{"ParticleOnTheCar", Kind::Particle, false, 1, 0, true},
                      Case{"ParticleOnAPartLooksNoFurther", Kind::Particle, true, 0, 0, true},
                      Case{"MissileOnAPartReachesTheCar", Kind::Missile, true, 1, 0, true},
                      Case{"PlainShotOnlyVanishes", Kind::Shot, false, 0, 0, true},
                      Case{"FireOnTheCarIsOneHit", Kind::Fire, false, 0, 1, true},
                      Case{"FireOnAPartLooksNoFurther", Kind::Fire, true, 0, 0, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
