// The objective arrow: its label, hiding within 10 units and staying hidden, and LookAtMe pointing it at the
// object that became active last.
#include "game/hero/MyLookAt.h"

#include "game/flow/GamePlayManager.h"
#include "game/hero/LookAtMe.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/ui/Text.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Sets up an arrow with its label and a target in a fresh scene. The label and target are wired by
// hand, and the tests then move the target and run frames.
class MyLookAtTest : public EngineTest {
  protected:
    void SetUp() override {
        // Has to come first, as Engine::scene() is used on the next line.
        EngineTest::SetUp();
        Scene* s = Engine::scene();
        arrow = s->createObject("Arrow");
        label = s->createObject("Label")->addComponent<Text>();
        look = arrow->addComponent<MyLookAt>();
        look->distTxt = label;
        target = s->createObject("Target");
        look->target = target;
    }
    Object* arrow = nullptr;
    Object* target = nullptr;
    Text* label = nullptr;
    MyLookAt* look = nullptr;
};

}  // namespace

TEST_F(MyLookAtTest, LabelRoundsHalvesToEvenAndTheArrowHidesAtTen) {
    struct Case {
        float away;
        const char* text;  // null: hidden
    };
    // Hiding goes by the real distance and not by the label: at 10.4 the label already reads 10
    // but the arrow still shows, and at exactly 10 it is gone.
    const Case cases[] = {
        {42.5f, "Targets: 42 M"},
        {43.5f, "Targets: 44 M"},
        {11.5f, "Targets: 12 M"},
        {10.5f, "Targets: 10 M"},
        {10.4f, "Targets: 10 M"},
        {250.49f, "Targets: 250 M"},
        {10, nullptr},
        {3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        // Needed after a case that hid the arrow, since it does not come back by itself and the
        // next measurement would never run.
        arrow->setActive(true);  // whoever sets a target shows the arrow
        target->setPosition({0, 0, c.away});
        Engine::frame(1 / 60.0);
        EXPECT_FLOAT_EQ(look->distance, c.away);
        EXPECT_EQ(arrow->activeSelf(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(label->text, c.text);
        }
    }
}

TEST_F(MyLookAtTest, PointsAtItsTargetAndStaysHiddenUntilShownAgain) {
    target->setPosition({30, 0, 30});
    Engine::frame(1 / 60.0);
    EXPECT_NEAR(glm::dot(arrow->forward(), glm::normalize(Vec3(30, 0, 30))), 1, 1e-4);
    target->setPosition({2, 0, 2});
    Engine::frame(1 / 60.0);
    ASSERT_FALSE(arrow->activeSelf());
    target->setPosition({0, 0, 80});  // far again, but a hidden arrow does no work
    for (int i = 0; i < 5; ++i) Engine::frame(1 / 60.0);
    EXPECT_FALSE(arrow->activeSelf());
    // Still the length of (2, 0, 2), about 2.83, although the target is now 80 away: proof that
    // the hidden arrow stopped measuring.
    EXPECT_FLOAT_EQ(look->distance, std::sqrt(8.f));
    arrow->setActive(true);
    Engine::frame(1 / 60.0);
    EXPECT_EQ(label->text, "Targets: 80 M");
    EXPECT_NEAR(glm::dot(arrow->forward(), Vec3(0, 0, 1)), 1, 1e-4);
}

// LookAtMe reaches the arrow through the manager, so the target must change even though the arrow
// is inactive.
TEST_F(MyLookAtTest, LookAtMePointsTheHiddenArrowAtTheLastOneToBecomeActive) {
    Scene* s = Engine::scene();
    auto* gpm = s->createObject("GPM")->addComponent<GamePlayManager>();
    gpm->arrow = arrow;
    arrow->setActive(false);
    // The object is switched off before the component is added, so LookAtMe has its gpm by the
    // time setActive(true) first brings it to life.
    auto pointer = [&](const char* name) {  // set up while inactive, as a scene file does
        Object* o = s->createObject(name);
        o->setActive(false);
        o->addComponent<LookAtMe>()->gpm = gpm;
        return o;
    };
    Object* first = pointer("First");
    Object* later = pointer("Later");
    first->setActive(true);
    Engine::frame(1 / 60.0);
    EXPECT_EQ(look->target.get(), first);
    // First is still active here, so it is the moment of activation that counts and not which
    // objects are active.
    later->setActive(true);
    Engine::frame(1 / 60.0);
    EXPECT_EQ(look->target.get(), later);
    EXPECT_FALSE(arrow->activeSelf()) << "pointing is not showing";
}
