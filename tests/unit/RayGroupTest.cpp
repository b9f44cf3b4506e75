// A group of rays cast against what was gathered around them answers as single ray casts do: the same
// collider at the same distance, through layers, triggers and bodies, also when the box is crowded.
#include <cmath>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RayGroup.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class RayGroupTest : public EngineTest {
  protected:
    // Returns the object, not the collider, so that callers can go on to scale it.
    Object* box(const std::string& name, Vec3 pos, int layer = 0, bool trigger = false) {
        Object* o = scene().createObject(name);
        o->setLocalPosition(pos);
        o->setLayer(layer);
        o->addComponent<BoxCollider>()->setIsTrigger(trigger);
        return o;
    }
    // Every ray of a fan from the origin, through the group and alone.
    void expectSameAsSingleRays(int mask) {
        RayGroup g;
        // The box holds the rays of length 10: at 60 degrees one ends at x 8.66, and straight
        // ahead one ends at z 10.
        g.gather(Vec3(-12, -2, -2), Vec3(12, 2, 12), mask);
        int hits = 0;
        for (int a = -60; a <= 60; a += 5) {
            // Angle 0 points along +z and positive angles turn towards +x.
            const Vec3 dir(std::sin(a * kDeg2Rad), 0, std::cos(a * kDeg2Rad));
            for (float len : {3.f, 10.f, -1.f}) {
                SCOPED_TRACE("angle " + std::to_string(a) + " length " + std::to_string(len));
                RaycastHit one, grouped;
                const bool hitOne = Physics::raycast(Vec3(0), dir, len, one, mask);
                ASSERT_EQ(g.raycast(Vec3(0), dir, len, grouped), hitOne);
                if (!hitOne) continue;
                ++hits;
                EXPECT_EQ(grouped.collider.get(), one.collider.get());
                EXPECT_NEAR(grouped.distance, one.distance, 1e-4f);
                EXPECT_EQ(grouped.rigidBody.get(), one.rigidBody.get());
            }
        }
        // Two casts that both miss also agree, so enough of the 75 rays must hit for the
        // comparison to mean anything.
        EXPECT_GT(hits, 12);
    }
};

}  // namespace

TEST_F(RayGroupTest, AnswersAsSingleRaysThroughLayersTriggersAndBodies) {
    box("wall", {0, 0, 8})->setLocalScale(Vec3(14, 2, 1));
    box("post", {-2, 0, 4})->setLocalScale(Vec3(0.2f, 2, 0.2f));
    box("trigger", {2, 0, 3}, 0, true);
    box("layer8", {0, 0, 2}, 8)->setLocalScale(Vec3(0.5f));
    Object* ball = scene().createObject("ball");
    ball->setLocalPosition({4, 0, 5});
    // Without gravity the ball stays where it was put while the frame runs. It is the one object
    // here with a RigidBody, which the body comparison needs.
    ball->addComponent<RigidBody>()->setUseGravity(false);
    ball->addComponent<SphereCollider>();
    frames(1);
    expectSameAsSingleRays(Physics::kDefaultRaycastLayers);
    // Clears bit 8 alone, so rays straight ahead must pass the box on layer 8 at z 2 and find what
    // stands behind it.
    expectSameAsSingleRays(~(1 << 8));
}

TEST_F(RayGroupTest, ACrowdedBoxStillAnswersAsSingleRays) {
    // Eight boxes more than kMax, in rows of ten: box 23 has column 3 and row 2, so it stands at x
    // -3.4 and z 8.
    for (int i = 0; i < RayGroup::kMax + 8; ++i)
        box("b" + std::to_string(i), {-10 + (i % 10) * 2.2f, 0, 3 + (i / 10) * 2.5f})
            ->setLocalScale(Vec3(0.4f));
    frames(1);
    RayGroup g;
    g.gather(Vec3(-12, -2, -2), Vec3(12, 2, 12));
    // Confirms that this layout really overfills a group; the comparison below then gathers the
    // same region again.
    EXPECT_TRUE(g.crowded());
    expectSameAsSingleRays(Physics::kDefaultRaycastLayers);
}
