// The mode chooser turns the screen to landscape-left when it starts; the orientation is not reachable from
// a console script.
#include "game/menus/ModeSelection.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using ModeSelectionTest = EngineTest;

TEST_F(ModeSelectionTest, StartTurnsTheScreenToLandscapeLeft) {
    App::setOrientation(Orientation::Portrait);
    Engine::scene()->createObject("Modes")->addComponent<ModeSelection>();
    Engine::frame();
    EXPECT_EQ(App::orientation(), Orientation::LandscapeLeft);
    App::reset();
}
