// The mode chooser turns the screen to landscape-left when it starts; the orientation is not reachable from
// a console script.
#include <gtest/gtest.h>

#include "game/menus/ModeSelection.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"

using namespace sky;

TEST(ModeSelectionTest, StartTurnsTheScreenToLandscapeLeft) {
    Log::setEcho(false);
    Engine::start({});
    Engine::setScene(std::make_unique<Scene>("t"));
    App::setOrientation(Orientation::Portrait);
    Engine::scene()->createObject("Modes")->addComponent<ModeSelection>();
    Engine::frame();
    EXPECT_EQ(App::orientation(), Orientation::LandscapeLeft);
    App::reset();
    Engine::stop(false);
    Log::setEcho(true);
}
