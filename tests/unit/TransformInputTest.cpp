// Transforms under parents, and input's "went down this frame" timing.
#include <functional>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {
// Checks two parts of the engine that game code leans on each frame: object transforms and input
// state. The transform tests set a value in one space and read it back in the other, or through
// angles and paths. The input tests feed key, button and pointer changes, then call
// Engine::frame(), since such a change shows only once a frame has run, while a set axis can be
// read at once.
class TransformInputTest : public EngineTest {
  protected:
};

// A failure is reported at the line below and not at the caller's, so the printed value is what
// tells the calls apart.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_LT(glm::distance(a, b), 1e-4f) << a.x << "," << a.y << "," << a.z;
}
}  // namespace

TEST_F(TransformInputTest, WorldAndLocalUnderATurnedScaledParent) {
    Object* p = scene().createObject("P");
    p->setPosition({10, 0, 0});
    p->setEulerAngles({0, 90, 0});
    p->setLocalScale({2, 2, 2});
    Object* c = scene().createObject("C", p);
    c->setLocalPosition({0, 0, 1});  // one unit ahead of the parent, scaled by 2, turned to +x
    expectNear(c->position(), {12, 0, 0});
    expectNear(c->forward(), {1, 0, 0});
    // 5 above the parent in the world is 2.5 in its space, as the parent's scale of 2 is divided
    // out.
    c->setPosition({10, 5, 0});
    expectNear(c->localPosition(), {0, 2.5f, 0});
    expectNear(p->inverseTransformPoint(c->position()), c->localPosition());

    c->setParent(nullptr);  // keeps its place in the world
    expectNear(c->position(), {10, 5, 0});
    // The parent's scale of 2 becomes the object's own, or it would shrink on being detached.
    expectNear(c->localScale(), {2, 2, 2});
    EXPECT_EQ(scene().roots().size(), 2u);
    EXPECT_EQ(p->childCount(), 0u);
}

TEST_F(TransformInputTest, LocalRotationsAreKeptUnitLength) {
    Object* o = scene().createObject("O");
    const Quat half = eulerToQuat({0, 90, 0});
    // Pairs of the rotation set and the one expected back. Quat takes w first, so the first case
    // is the identity at twice its length.
    const Quat cases[][2] = {
        {Quat(2, 0, 0, 0), Quat(1, 0, 0, 0)},
        {half * 3.0f, half},
        {half * 1.00002f, half},  // just off unit: still brought back
        {half * half, half * half},
    };
    for (const auto& k : cases) {
        o->setLocalRotation(k[0]);
        const Quat q = o->localRotation();
        EXPECT_NEAR(glm::dot(q, q), 1, 2e-6f);
        // A dot product near 1 means the same rotation with the same sign; the negated quaternion
        // turns alike but would give -1.
        EXPECT_NEAR(glm::dot(q, k[1]), 1, 1e-5f);
    }
}

TEST_F(TransformInputTest, LookAtAndEulerReadBack) {
    Object* o = scene().createObject("O");
    o->lookAt({0, 0, -5});
    expectNear(o->forward(), {0, 0, -1});
    EXPECT_NEAR(o->eulerAngles().y, 180, 1e-3);
    o->setEulerAngles({-30, -90, 0});
    // Angles read back within 0 to 360, so -30 comes out as 330 and -90 as 270.
    expectNear(o->eulerAngles(), {330, 270, 0});
}

TEST_F(TransformInputTest, ParentingRefusesCycles) {
    Object* a = scene().createObject("A");
    Object* b = scene().createObject("B", a);
    // B is already A's child, so this would close a loop. The call is refused and leaves both
    // links as they were.
    a->setParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(scene().find("/A/B"), b);
    EXPECT_EQ(b->path(), "/A/B");
}

TEST_F(TransformInputTest, ButtonsKeysAndPointerChangeAtTheNextFrame) {
    Input::setButton("grab", true);
    EXPECT_FALSE(Input::getButton("grab")) << "takes effect at the next frame";
    Engine::frame();
    EXPECT_TRUE(Input::getButton("grab"));
    EXPECT_TRUE(Input::getButtonDown("grab"));
    Engine::frame();
    EXPECT_TRUE(Input::getButton("grab"));
    EXPECT_FALSE(Input::getButtonDown("grab"));
    Input::setButton("grab", false);
    Engine::frame();
    EXPECT_TRUE(Input::getButtonUp("grab"));

    // One call gives both the press and the release, which are spread over the next two frames.
    Input::tapKey(Key::Space);
    Engine::frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    Engine::frame();
    EXPECT_FALSE(Input::getKey(Key::Space));
    EXPECT_TRUE(Input::getKeyUp(Key::Space));

    // No frame is run before the read: unlike buttons and keys, a set axis takes effect at once.
    Input::setAxis("Horizontal", 0.5f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::getAxis("Unknown"), 0.f);
    Input::movePointer({3, -2});
    Engine::frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 3.f);
    Engine::frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.f) << "raw movement lasts one frame";
    EXPECT_EQ(Input::keyFromName("Escape"), Key::Escape);
    EXPECT_EQ(Input::keyFromName("Nope"), Key::None);
}

// A device that goes down and up again before the next frame (a quick key tap, a fast click) must still
// be seen going down for one frame, then up.
TEST_F(TransformInputTest, DownAndUpWithinOneFrameCountsAsATap) {
    // Holds the calls of one kind of device, so that keys, buttons and the pointer all go through
    // the same steps.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
        std::function<bool()> held, down, up;
    };
    const Case cases[] = {
        {"key", [](bool d) { Input::setKey(Key::Escape, d); }, [] { return Input::getKey(Key::Escape); },
         [] { return Input::getKeyDown(Key::Escape); }, [] { return Input::getKeyUp(Key::Escape); }},
        {"button", [](bool d) { Input::setButton("grab", d); }, [] { return Input::getButton("grab"); },
         [] { return Input::getButtonDown("grab"); }, [] { return Input::getButtonUp("grab"); }},
        {"pointer", [](bool d) { Input::setPointer(d); }, [] { return Input::getMouseButton(0); },
         [] { return Input::getMouseButtonDown(0); }, [] { return Input::getMouseButtonUp(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) {  // repeated taps, each seen
            c.set(true);
            c.set(false);
            // The release waits a frame behind the press. Were both applied now, the device would
            // end up where it began and the tap would be lost.
            Engine::frame();
            EXPECT_TRUE(c.down());
            EXPECT_TRUE(c.held());
            Engine::frame();
            EXPECT_FALSE(c.held());
            EXPECT_TRUE(c.up());
            // A quiet third frame shows that the up signal lasts one frame, and leaves the device
            // at rest for the next tap.
            Engine::frame();
            EXPECT_FALSE(c.up());
        }
        // Up, down and up again while held: still held through, then released.
        c.set(true);
        Engine::frame();
        // Release and new press fall between the same two frames and end in the held state, so no
        // second press is reported. Only a tap that starts from rest is stretched over two frames.
        c.set(false);
        c.set(true);
        Engine::frame();
        EXPECT_TRUE(c.held());
        EXPECT_FALSE(c.down());
        c.set(false);
        Engine::frame();
        EXPECT_TRUE(c.up());
    }
}

TEST_F(TransformInputTest, IdsAndNamesReachTheSameAxesAndButtonsAcrossResets) {
    const AxisId h = Input::axisId("Horizontal");
    const ButtonId jump = Input::buttonId("Jump");
    EXPECT_EQ(Input::axisId("Horizontal").index, h.index);  // resolved once, the same ever after
    Input::setAxis("Horizontal", 0.25f);
    EXPECT_FLOAT_EQ(Input::getAxis(h), 0.25f);
    // Written by id and read by name, the reverse of the lines above: both ways must reach the
    // same stored value.
    Input::setAxis(h, -1.f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -1.f);
    Input::movePointer({4, 0});
    Engine::frame();
    EXPECT_FLOAT_EQ(Input::getAxis(Input::axisId("Mouse X")), 4.f);

    Input::tapButton(jump);
    Engine::frame();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_TRUE(Input::getButton(jump));
    Input::setButton("Jump", true);
    Engine::frame();
    // The ids taken before this point are used again below without being looked up anew, so the
    // reset must not renumber them.
    Input::reset();  // an application start: values go, ids stay good
    EXPECT_FALSE(Input::getButton(jump));
    EXPECT_FLOAT_EQ(Input::getAxis(h), 0.f);
    Input::setButton(jump, true);
    Engine::frame();
    // Being reported as newly down shows that the reset cleared the held state; a button still
    // held would show no press.
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getButton(ButtonId{1u << 30}));  // an id never handed out reads as nothing
    // A write through such an id is dropped, so reading it back gives 0 and not 1.
    Input::setAxis(AxisId{1u << 30}, 1.f);
    EXPECT_FLOAT_EQ(Input::getAxis(AxisId{1u << 30}), 0.f);
}
