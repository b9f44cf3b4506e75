// Lifecycle order, activation, enabling, starting and destruction of components.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Time.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// One list shared by all tracers, built on first use. It lives as long as the program, so entries
// from one test stay until the next clears them.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

class Tracer : public Component {
    SKY_COMPONENT(Tracer, Component)
  public:
    std::string label = "t";
    static void reflect(Reflector<Tracer>& r) { r.field("label", &Tracer::label); }
    void onCreate() override { trace().push_back(label + ".create"); }
    void onEnable() override { trace().push_back(label + ".enable"); }
    void onStart() override { trace().push_back(label + ".start"); }
    void onFrame() override { trace().push_back(label + ".frame"); }
    void onLateFrame() override { trace().push_back(label + ".late"); }
    void onDisable() override { trace().push_back(label + ".disable"); }
    void onDestroy() override { trace().push_back(label + ".destroy"); }
    void onQuit() override { trace().push_back(label + ".quit"); }
};

// Overrides no hook at all, which makes it the opposite of Tracer for the hook mask and a neutral
// companion that leaves no trace.
class Quiet : public Component {
    SKY_COMPONENT(Quiet, Component)
};

class LifecycleTest : public EngineTest {
  protected:
    // Starts the engine itself instead of calling the base SetUp(), as the tests install their own
    // scenes. Clearing comes last, so nothing logged before or during the start is left.
    void SetUp() override {
        startEngine({}, false);
        trace().clear();
    }

    // The label is set after addComponent() returns, so a hook run inside that call would log the
    // default "t". Tests that check creation add to a scene not yet live or to an inactive object;
    // the others clear the trace first.
    Tracer* add(Object* o, const std::string& label) {
        auto* t = o->addComponent<Tracer>();
        t->label = label;
        return t;
    }
};

}  // namespace

TEST_F(LifecycleTest, SceneStartRunsCreateEnableThenStartBeforeTheFirstFrame) {
    auto scene = std::make_unique<Scene>("s");
    Object* a = scene->createObject("A");
    Object* b = scene->createObject("B", a);
    add(a, "a");
    add(b, "b");
    EXPECT_TRUE(trace().empty()) << "nothing runs before the scene is live";
    Engine::setScene(std::move(scene));
    Engine::frame();
    // Create and enable come as a pair for each object, parent before child. Start waits until
    // both pairs are done, and the late hooks wait until both frame hooks have run.
    EXPECT_EQ(trace(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "a.start",
                                                 "b.start", "a.frame", "b.frame", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivationAndStopsFrames) {
    Engine::setScene(std::make_unique<Scene>("s"));
    Scene& s = *Engine::scene();
    Object* o = s.createObject("O");
    // Switched off before the component is added, so that not even its create hook runs.
    o->setActive(false);
    add(o, "o");
    Engine::frame();
    EXPECT_TRUE(trace().empty());
    o->setActive(true);
    // No frame has run since: both hooks fire inside setActive() itself.
    EXPECT_EQ(trace(), (std::vector<std::string>{"o.create", "o.enable"}));
    Engine::frame();
    o->setActive(false);
    Engine::frame();
    o->setActive(true);
    // The whole history: the frame spent inactive adds nothing, and the second activation enables
    // again without a second create.
    EXPECT_EQ(trace(), (std::vector<std::string>{"o.create", "o.enable", "o.start", "o.frame", "o.late",
                                                 "o.disable", "o.enable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndDisabledComponentsSkipFrames) {
    Engine::setScene(std::make_unique<Scene>("s"));
    Scene& s = *Engine::scene();
    Object* p = s.createObject("P");
    Object* c = s.createObject("C", p);
    Tracer* t = add(c, "c");
    Engine::frame();
    trace().clear();
    p->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // The child's own flag stays true while its parent is off, which is how it comes back when the
    // parent does.
    EXPECT_TRUE(c->activeSelf());
    p->setActive(true);
    t->setEnabled(false);
    Engine::frame();
    // The first pair comes from the parent's switch and the last entry from setEnabled(). The
    // frame after it leaves no entry.
    EXPECT_EQ(trace(), (std::vector<std::string>{"c.disable", "c.enable", "c.disable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheFrameEndAndHandlesReadNull) {
    Engine::setScene(std::make_unique<Scene>("s"));
    Scene& s = *Engine::scene();
    Object* o = s.createObject("O");
    Object* child = s.createObject("Child", o);
    Tracer* t = add(child, "c");
    Handle<Object> ho(o), hc(child);
    Handle<Tracer> ht(t);
    Engine::frame();
    trace().clear();
    o->destroy();
    EXPECT_TRUE(ho) << "still there until the frame ends";
    Engine::frame();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(ht);
    EXPECT_EQ(ht, nullptr);
    // Destroying the parent takes the child along, but both frame hooks still run in that last
    // frame. Disable comes before destroy.
    EXPECT_EQ(trace(), (std::vector<std::string>{"c.frame", "c.late", "c.disable", "c.destroy"}));
    EXPECT_EQ(s.roots().size(), 0u);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsInGameTime) {
    Engine::setScene(std::make_unique<Scene>("s"));
    Object* o = Engine::scene()->createObject("O");
    Handle<Object> h(o);
    o->destroy(0.5f);
    // 29 frames of 1/60 s make 0.483 s, just short of the delay; the 30th reaches 0.5 s.
    for (int i = 0; i < 29; ++i) Engine::frame();
    EXPECT_TRUE(h);
    Engine::frame();
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsObject) {
    Engine::setScene(std::make_unique<Scene>("s"));
    Object* o = Engine::scene()->createObject("O");
    Tracer* t = add(o, "t");
    o->addComponent<Quiet>();
    Engine::frame();
    trace().clear();
    // The component, too, lives through the current frame before it goes.
    t->destroy();
    Engine::frame();
    EXPECT_EQ(o->getComponent<Tracer>(), nullptr);
    EXPECT_NE(o->getComponent<Quiet>(), nullptr);
    EXPECT_EQ(trace(), (std::vector<std::string>{"t.frame", "t.late", "t.disable", "t.destroy"}));
}

TEST_F(LifecycleTest, OrderlyStopQuitsThenDestroys) {
    Engine::setScene(std::make_unique<Scene>("s"));
    add(Engine::scene()->createObject("O"), "o");
    Engine::frame();
    trace().clear();
    // The hooks have all run by the time stop() returns, with quit ahead of the teardown.
    Engine::stop(true);
    EXPECT_EQ(trace(), (std::vector<std::string>{"o.quit", "o.disable", "o.destroy"}));
    // Started again so that the fixture's teardown finds a running engine, as after the other
    // tests.
    Engine::start({});
}

TEST_F(LifecycleTest, KilledStopRunsNoHooks) {
    Engine::setScene(std::make_unique<Scene>("s"));
    add(Engine::scene()->createObject("O"), "o");
    Engine::frame();
    trace().clear();
    // Stands for a process that is killed: no quit, disable or destroy hook may be counted on, so
    // nothing important can be left to them.
    Engine::stop(false);
    EXPECT_TRUE(trace().empty());
    Engine::start({});
}

TEST_F(LifecycleTest, ClassesWithoutAFrameHookAreNeverVisited) {
    // The mask has a bit for each hook a class overrides. Quiet has none, and Tracer lacks the
    // physics step because it does not override that one.
    EXPECT_EQ(ClassInfo::of<Quiet>().hooks, 0u);
    EXPECT_TRUE(ClassInfo::of<Tracer>().hooks & kHookFrame);
    EXPECT_TRUE(ClassInfo::of<Tracer>().hooks & kHookLateFrame);
    EXPECT_FALSE(ClassInfo::of<Tracer>().hooks & kHookPhysicsStep);
}
