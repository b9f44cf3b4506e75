// The main menu's exit: "Yes" on the exit panel asks the application to quit, which a console script cannot
// observe (the script runner keeps going).
#include "game/menus/MainMenu.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using MainMenuTest = EngineTest;

TEST_F(MainMenuTest, YesExitQuitsAndNoResumePlayDoesNot) {
    auto* menu = Engine::scene()->createObject("Menu")->addComponent<MainMenu>();
    App::reset();
    menu->NoResumePlay();
    menu->toggleExitScreen(1);
    EXPECT_FALSE(App::quitRequested());
    menu->YesExit();
    EXPECT_TRUE(App::quitRequested());
    App::reset();
}
