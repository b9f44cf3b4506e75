// Joints: a hinge holds a pendulum at its pivot and lets it turn about the pin only, a cone keeps its swing
// within the span, two kinematic bodies are not joined until one turns dynamic, and a body that goes while
// joined takes its constraint with it.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/ConeTwistJoint.h"
#include "platform/engine/physics/HingeJoint.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class PhysicsJointTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::setFrameTime(0.02);  // one physics step per frame
        anchor = scene().createObject("Anchor");
        anchor->setPosition({0, 5, 0});
        anchor->addComponent<BoxCollider>()->setSize(Vec3(0.2f));
        anchorBody = anchor->addComponent<RigidBody>();
        anchorBody->setIsKinematic(true);
    }
    // A bob hanging 1 below the anchor, its joint's pivot at the anchor.
    template <class J>
    J* bob(Vec3 push) {
        Object* o = scene().createObject("Bob");
        o->setPosition({0, 4, 0});
        o->addComponent<BoxCollider>()->setSize(Vec3(0.3f));
        body = o->addComponent<RigidBody>();
        auto* j = o->addComponent<J>();
        j->anchor = Vec3(0, 1, 0);
        j->connectedBody = Handle<RigidBody>(anchorBody);
        body->setVelocity(push);
        return j;
    }
    Object* anchor = nullptr;
    RigidBody* anchorBody = nullptr;
    RigidBody* body = nullptr;
};

}  // namespace

TEST_F(PhysicsJointTest, HingeHoldsThePivotAndTurnsAboutThePinOnly) {
    auto* hinge = bob<HingeJoint>({0, 0, 3});  // pushed along z: a pin along x lets it swing
    hinge->axis = {1, 0, 0};
    hinge->useLimits = false;
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const Vec3 p = body->object().position();
        ASSERT_TRUE(hinge->joined());
        EXPECT_NEAR(glm::distance(p, Vec3(0, 5, 0)), 1.f, 0.03f) << "step " << i;
        EXPECT_NEAR(p.x, 0.f, 0.01f) << "off the plane of the pin";
        highest = std::max(highest, p.y);
    }
    EXPECT_GT(highest, 4.2f) << "it swung";
}

TEST_F(PhysicsJointTest, ConeKeepsTheSwingWithinItsSpan) {
    // Pushed sideways, free it would swing out to 57 degrees; Bullet's cone gives a little at its edge.
    auto* cone = bob<ConeTwistJoint>({3, 0, 0});
    cone->axis = {0, -1, 0};
    cone->swingSpan1 = cone->swingSpan2 = 30;
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const Vec3 d = body->object().position() - Vec3(0, 5, 0);
        EXPECT_NEAR(glm::length(d), 1.f, 0.03f) << "step " << i;
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(-d.y / glm::length(d), -1.f, 1.f))));
    }
    EXPECT_GT(widest, 25.f);
    EXPECT_LT(widest, 40.f);
}

TEST_F(PhysicsJointTest, KinematicPairsWaitAndAGoneBodyTakesItsConstraint) {
    auto* hinge = bob<HingeJoint>({0, 0, 0});
    body->setIsKinematic(true);
    frames(2);
    EXPECT_FALSE(hinge->joined()) << "two kinematic bodies need no constraint";
    body->setIsKinematic(false);
    frames(1);
    EXPECT_TRUE(hinge->joined());
    anchor->destroy();
    frames(1);
    EXPECT_FALSE(hinge->joined());
    frames(30);  // the bob falls free
    EXPECT_LT(body->object().position().y, 3.f);
    EXPECT_EQ(PhysicsWorld::of(scene()).jointCount(), 1u);
    body->object().destroy();
    frames(1);
    EXPECT_EQ(PhysicsWorld::of(scene()).jointCount(), 0u);
}
