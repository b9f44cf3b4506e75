// DialogScript: the briefing dialog opens with its text, closes through its animator's "complete" and
// hides 1.2 s later, even when a new message arrives while it closes.
#include "game/flow/DialogScript.h"

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Sets up a panel by hand, with a text child for the message and an animator child whose
// controller leaves Open for Close once "complete" is true. The tests call showMission and
// scaleDown, step the engine and look at the panel, the text and the animator's flag. Time is
// counted in frames of 1/60 s, so the waits add up exactly across several runFor calls.
class DialogScriptTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& s = *Engine::scene();
        panel = s.createObject("Dialog");
        dialog = panel->addComponent<DialogScript>();
        Object* line = s.createObject("Message", panel);
        dialog->dialogText = line->addComponent<Text>();
        std::string err;
        auto ctrl = AnimController::parse(
            R"({ "parameters": [ { "name": "complete", "type": "bool" } ],
                 "layers": [ { "states": [ { "name": "Open" }, { "name": "Close" } ],
                   "transitions": [ { "from": "Open", "to": "Close", "conditions": [ { "param": "complete" } ] } ] } ] })",
            "dialog.json", err);
        // A controller that failed to parse ends the set-up here, and the test body is then
        // skipped instead of running without an animator.
        ASSERT_TRUE(ctrl) << err;
        anim = s.createObject("Box", panel)->addComponent<Animator>();
        anim->setController(ctrl);
        // Hidden to begin with, so that a visible panel later can be put down to showMission.
        panel->setActive(false);
        Engine::frame();
    }
    void runFor(float seconds) {
        // Adding one half rounds to the nearest frame: 1.1 s gives 66 frames and 0.15 s gives 9.
        // Plain truncation could lose a frame when the product falls just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Engine::frame();
    }
    const std::string& message() const { return dialog->dialogText->text; }

    Object* panel = nullptr;
    DialogScript* dialog = nullptr;
    Animator* anim = nullptr;
};

}  // namespace

TEST_F(DialogScriptTest, ShowMissionWritesTheTextAndShowsThePanel) {
    dialog->showMission("Destroy Two Ice Monster Disturbing the Public!");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(message(), "Destroy Two Ice Monster Disturbing the Public!");
}

TEST_F(DialogScriptTest, ScaleDownPlaysTheCloseAndHidesAfterOnePointTwoSeconds) {
    dialog->showMission("a");
    Engine::frame();
    dialog->scaleDown();
    EXPECT_TRUE(anim->getBool("complete"));
    runFor(1.1f);
    EXPECT_TRUE(panel->activeSelf());
    // 66 and 9 frames make 1.25 s since scaleDown, just past the 1.2 s, while the check before it
    // stood at 1.1 s.
    runFor(0.15f);
    EXPECT_FALSE(panel->activeSelf());
    // Shown again, the animator starts over with "complete" clear.
    dialog->showMission("b");
    Engine::frame();
    EXPECT_FALSE(anim->getBool("complete"));
}

TEST_F(DialogScriptTest, AMessageWhileClosingChangesTheTextButTheHideStillComes) {
    dialog->showMission("a");
    Engine::frame();
    dialog->scaleDown();
    runFor(0.5f);
    dialog->showMission("x");
    EXPECT_EQ(message(), "x");
    EXPECT_TRUE(panel->activeSelf());
    // 30 and 45 frames make 1.25 s since scaleDown but just 0.75 s since the second message, so
    // the hide is timed from scaleDown and the message does not restart it.
    runFor(0.75f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(message(), "x");
}
