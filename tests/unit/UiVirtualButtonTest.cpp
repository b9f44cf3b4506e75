// On-screen virtual buttons: press and release feed the named input button, and the game sees "went down"
// and "went up" in exactly the frame after each.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/kits/input/VirtualButton.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class UiVirtualButtonTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        obj = Engine::scene()->createObject("Grab");
        vb = obj->addComponent<VirtualButton>();
        vb->buttonName = "grab";
        Engine::frame();
    }
    // held, went down, went up, as the game reads them in the next frame
    std::string next() {
        Engine::frame();
        std::string s;
        s += Input::getButton("grab") ? "held" : "-";
        s += Input::getButtonDown("grab") ? " down" : "";
        s += Input::getButtonUp("grab") ? " up" : "";
        return s;
    }
    Object* obj = nullptr;
    VirtualButton* vb = nullptr;
};

}  // namespace

TEST_F(UiVirtualButtonTest, DownAndUpHoldForTheFrameAfterTheChange) {
    EXPECT_TRUE(vb->classInfo().method("press")->call(vb, {}).asBool());
    EXPECT_EQ(next(), "held down");
    EXPECT_EQ(next(), "held");
    EXPECT_FALSE(vb->press()) << "held already";
    vb->release();
    EXPECT_EQ(next(), "- up");
    EXPECT_EQ(next(), "-");
}

TEST_F(UiVirtualButtonTest, APressAndReleaseWithinOneFrameIsStillSeen) {
    vb->pointerDown({10, 10});
    vb->pointerUp();
    EXPECT_EQ(next(), "held down");
    EXPECT_EQ(next(), "- up");
}

TEST_F(UiVirtualButtonTest, HidingReleasesAndAHiddenButtonTakesNoPress) {
    vb->press();
    EXPECT_EQ(next(), "held down");
    obj->setActive(false);
    EXPECT_FALSE(vb->pressed());
    EXPECT_EQ(next(), "- up");
    EXPECT_FALSE(vb->press());
    EXPECT_EQ(next(), "-");
}
