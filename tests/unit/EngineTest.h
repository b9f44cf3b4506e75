#pragma once
// EngineTest: the engine set-up most unit tests share. Each test gets a fresh application start with
// preferences in memory, an empty scene "t" and a quiet log (its lines are still kept, for
// Log::contains); after it the engine stops as a killed process would and the frame time is back to
// 1/60 s. A fixture that needs more calls EngineTest::SetUp() first and adds its own objects; one that
// needs a scenes folder or no scene at first calls startEngine(config, false) instead.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"

namespace sky {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { startEngine(); }
    void TearDown() override {
        if (Engine::running()) Engine::stop(false);
        Engine::setFrameTime(1.0 / 60.0);
        Log::setEcho(true);
    }

    static void startEngine(const Engine::Config& config = {}, bool withScene = true) {
        Log::setEcho(false);
        Engine::start(config);
        if (withScene) Engine::setScene(std::make_unique<Scene>("t"));
    }
    static Scene& scene() { return *Engine::scene(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::frame();
    }
};

}  // namespace sky
