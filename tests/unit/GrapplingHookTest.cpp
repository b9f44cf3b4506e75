// GrapplingHook: what the scene files cannot show, an object taken away in the middle of its pull.
#include "game/hero/GrapplingHook.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/fx/LineRenderer.h"

using namespace sky;

TEST(GrapplingHookTest, APulledObjectDestroyedMidPullEndsThePull) {
    Log::setEcho(false);
    Engine::start({});
    Engine::setScene(std::make_unique<Scene>("t"));
    Scene* s = Engine::scene();
    Object* hero = s->createObject("Hero");
    auto* hook = hero->addComponent<GrapplingHook>();
    Object* rope = s->createObject("Rope", hero);
    hook->LR = rope->addComponent<LineRenderer>();
    Object* bring = s->createObject("Bring", hero);
    bring->setLocalPosition({0, 1, 1});
    hook->bringPosition = bring;
    Object* crate = s->createObject("Crate");
    crate->setPosition({0, 1, 30});
    hook->pulledChar = crate;
    hook->pulling = true;
    for (int i = 0; i < 10; ++i) Engine::frame(1 / 60.0);
    EXPECT_TRUE(hook->pulling);
    EXPECT_LT(crate->position().z, 30);
    EXPECT_TRUE(hook->LR->enabled());
    crate->destroy();
    for (int i = 0; i < 5; ++i) Engine::frame(1 / 60.0);
    EXPECT_FALSE(hook->pulling);
    EXPECT_FALSE(hook->LR->enabled());
    Engine::stop(false);
    Log::setEcho(true);
}
