// GrapplingHook: what the scene files cannot show, an object taken away in the middle of its pull.
#include "game/hero/GrapplingHook.h"

#include "platform/engine/fx/LineRenderer.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using GrapplingHookTest = EngineTest;

// The hero stands at the origin with the carry point 1 ahead of him, and the crate starts 30
// ahead, so there is a long way to pull.
TEST_F(GrapplingHookTest, APulledObjectDestroyedMidPullEndsThePull) {
    Object* hero = scene().createObject("Hero");
    auto* hook = hero->addComponent<GrapplingHook>();
    Object* rope = scene().createObject("Rope", hero);
    hook->LR = rope->addComponent<LineRenderer>();
    Object* bring = scene().createObject("Bring", hero);
    bring->setLocalPosition({0, 1, 1});
    hook->bringPosition = bring;
    Object* crate = scene().createObject("Crate");
    crate->setPosition({0, 1, 30});
    hook->pulledChar = crate;
    hook->pulling = true;
    // Ten frames must leave the crate short of the carry point: a pull that had already finished
    // would prove nothing below.
    frames(10);
    EXPECT_TRUE(hook->pulling);
    EXPECT_LT(crate->position().z, 30);
    EXPECT_TRUE(hook->LR->enabled());
    // Destruction waits for the end of a frame, so the hook needs further frames to find its
    // object gone.
    crate->destroy();
    frames(5);
    EXPECT_FALSE(hook->pulling);
    EXPECT_FALSE(hook->LR->enabled());
}
