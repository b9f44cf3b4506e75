// Buttons: bound operations run through reflection, in order, with each kind of argument; nothing runs for
// a button that cannot be used; a broken binding logs one clear error and the others still run.
#include <charconv>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Button.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Records each call a button's binding makes, as text with its argument, so that the tests can
// compare order and values in one list. The fixture puts this probe on a manager object under the
// id "gpm" and a button under a canvas; a test writes binding strings into the button, clicks or
// presses it, then reads the probe's calls and the log. Both start empty for each test, so a line
// in the log comes from the bindings under test.
class UiProbe : public Component {
    SKY_COMPONENT(UiProbe, Component)
  public:
    std::vector<std::string> calls;
    static void reflect(Reflector<UiProbe>& r) {
        // Binding strings find methods by these names, so a method left out here could not be
        // reached from a button.
        r.method("hit", &UiProbe::hit)
            .method("setLevel", &UiProbe::setLevel)
            .method("setSpeed", &UiProbe::setSpeed)
            .method("setFlag", &UiProbe::setFlag)
            .method("say", &UiProbe::say);
    }
    void hit() { calls.push_back("hit"); }
    void setLevel(int l) { calls.push_back("setLevel " + std::to_string(l)); }
    void setSpeed(float s) {
        char buf[32];
        // std::to_chars writes the shortest text that reads back as the same float, "0.5" or "2",
        // where std::to_string would give "0.500000". It adds no terminator, so the string is
        // built from the range up to the returned pointer.
        calls.push_back("setSpeed " + std::string(buf, std::to_chars(buf, buf + sizeof buf, s).ptr));
    }
    void setFlag(bool b) { calls.push_back(b ? "setFlag true" : "setFlag false"); }
    void say(std::string s) { calls.push_back("say " + s); }
};
SKY_REGISTER(UiProbe)

using Calls = std::vector<std::string>;

class UiButtonTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        s = Engine::scene();
        manager = s->createObject("Manager");
        probe = manager->addComponent<UiProbe>();
        // The id names the component, not its object, so "#gpm.hit" goes straight to this probe.
        s->setId("gpm", probe->ref());
        canvas = s->createObject("Canvas");
        btnObj = s->createObject("Btn", canvas);
        btn = btnObj->addComponent<Button>();
        Engine::frame();
        // Drops what the set-up itself logged; the tests check for an empty log or an exact number
        // of lines.
        Log::clear();
    }
    // What the console's `click PATH` does: the reflected method "click".
    Value clickByName(Component& c) { return c.classInfo().method("click")->call(&c, {}); }
    // Counts lines that hold the text, not occurrences: each comparison adds 0 or 1. The count is
    // what tells an error logged once from one repeated at each click.
    int errorsContaining(const std::string& text) {
        int n = 0;
        for (const auto& l : Log::lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    Scene* s = nullptr;
    Object *manager = nullptr, *canvas = nullptr, *btnObj = nullptr;
    UiProbe* probe = nullptr;
    Button* btn = nullptr;
};

}  // namespace

TEST_F(UiButtonTest, ClickRunsBindingsInOrderWithEveryArgumentKind) {
    Object* panel = s->createObject("Panel", canvas);
    Object* other = s->createObject("Other");
    UiProbe* otherProbe = other->addComponent<UiProbe>();
    Object* hint = s->createObject("Hint", canvas);
    btn->onClick = {"#gpm.hit",
                    "#gpm.setLevel(3)",
                    "#gpm.setLevel(-1)",
                    "#gpm.setSpeed(0.5)",
                    "#gpm.setSpeed(2)",  // an integer for a float method
                    "#gpm.setFlag(true)",
                    R"(#gpm.say("Reward Given: \"200\" Coins!"))",
                    "#gpm.hit()",
                    "/Other.hit",  // an object: the first of its components with the method
                    "/Canvas/Panel.SetActive(false)"};
    // Bindings added in code run after those of the file form.
    btn->clickBindings().add(Binding(Handle<Component>(probe), "setLevel", Value(7)));
    // Bound to an object instead of a component, the same kind of target that
    // "/Canvas/Panel.SetActive(false)" reaches by path.
    btn->clickBindings().add(Binding(Handle<Object>(hint), "SetActive", Value(false)));

    EXPECT_EQ(clickByName(*btn), Value(true));

    // Nine of the twelve bindings land here. "/Other.hit" goes to the other probe, and the two
    // SetActive calls show only in the state of their objects.
    EXPECT_EQ(probe->calls,
              (Calls{"hit", "setLevel 3", "setLevel -1", "setSpeed 0.5", "setSpeed 2", "setFlag true",
                     R"(say Reward Given: "200" Coins!)", "hit", "setLevel 7"}));
    EXPECT_EQ(otherProbe->calls, Calls{"hit"});
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(hint->activeSelf());
    // The message after << is evaluated only when the check fails, and then the log has at least
    // one line, so front() is not called on an empty list.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();

    // A later edit of the list (the console's `set`) is picked up at the next click.
    btn->onClick = {"#gpm.setLevel(4)"};
    probe->calls.clear();
    btn->click();
    // Replacing onClick leaves the bindings added in code in place, so setLevel 7 runs again after
    // the new setLevel 4.
    EXPECT_EQ(probe->calls, (Calls{"setLevel 4", "setLevel 7"}));
}

TEST_F(UiButtonTest, NothingRunsWhenTheButtonCannotBeUsed) {
    btn->onClick = {"#gpm.hit"};
    // Each case breaks one condition and then restores it, since all of them share the same
    // button. A mend that left something behind would make the following cases fail for the wrong
    // reason.
    struct Case {
        const char* name;
        void (*spoil)(Object& canvas, Object& btnObj, Button& b);
        void (*mend)(Object& canvas, Object& btnObj, Button& b);
    } cases[] = {
        {"not interactable", [](Object&, Object&, Button& b) { b.interactable = false; },
         [](Object&, Object&, Button& b) { b.interactable = true; }},
        {"own object hidden", [](Object&, Object& o, Button&) { o.setActive(false); },
         [](Object&, Object& o, Button&) { o.setActive(true); }},
        {"parent hidden", [](Object& c, Object&, Button&) { c.setActive(false); },
         [](Object& c, Object&, Button&) { c.setActive(true); }},
        {"component disabled", [](Object&, Object&, Button& b) { b.setEnabled(false); },
         [](Object&, Object&, Button& b) { b.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        c.spoil(*canvas, *btnObj, *btn);
        EXPECT_EQ(clickByName(*btn), Value(false));
        // A press is refused under the same conditions as a click, not only the click.
        EXPECT_FALSE(btn->press());
        EXPECT_TRUE(probe->calls.empty());
        c.mend(*canvas, *btnObj, *btn);
        // The same button works again once mended, which shows that the spoiled condition alone
        // had stopped it.
        EXPECT_EQ(clickByName(*btn), Value(true));
        EXPECT_EQ(probe->calls, Calls{"hit"});
    }
}

TEST_F(UiButtonTest, BrokenBindingLogsOneClearErrorAndTheRestStillRun) {
    // Argument types are matched strictly: 2.5 is not rounded for an integer and 1 does not pass
    // for true. The one widening accepted, an integer for a float method, is in the test above.
    struct Case {
        const char* binding;
        const char* reason;
    } cases[] = {
        {"#nobody.hit", "no object or component with id 'nobody'"},
        {"/Nowhere/Else.hit", "no object at '/Nowhere/Else'"},
        {"~/Missing.hit", "no object at '~/Missing' from /Canvas/Btn"},
        {"#gpm.missing", "UiProbe has no method 'missing'"},
        {"/Canvas.missing", "no component of /Canvas has a method 'missing'"},
        {"#gpm.setLevel(\"x\")", "setLevel takes an integer, given \"x\""},
        {"#gpm.setLevel(2.5)", "setLevel takes an integer, given 2.5"},
        {"#gpm.setLevel", "setLevel takes an integer, given none"},
        {"#gpm.setFlag(1)", "setFlag takes true or false, given 1"},
        {"#gpm.hit(3)", "hit takes no argument, given 3"},
        {"/Canvas.SetActive(1)", "SetActive takes true or false, given 1"},
        {"gpm.hit", "bad target 'gpm'"},
        {"hit", "expected TARGET.method"},
        {"#gpm.hit(3", "expected ')' at the end"},
        {"#gpm.say(\"open)", "bad string argument"},
        {"#gpm.say(nope)", "bad argument 'nope'"},
        {"#gpm.set-level(1)", "bad method name 'set-level'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        Log::clear();
        probe->calls.clear();
        // The broken binding comes first, so the hit after it shows that a failure does not end
        // the list.
        btn->onClick = {c.binding, "#gpm.hit"};
        btn->click();
        // The second click must run the good binding again but stay silent about the broken one:
        // two hits, one log line.
        btn->click();
        EXPECT_EQ(probe->calls, (Calls{"hit", "hit"}));
        ASSERT_EQ(Log::lines().size(), 1u);
        // The error has to name the button's path, the list, the index and the binding as written,
        // so that it can be found in a scene file.
        EXPECT_EQ(errorsContaining(std::string("Button on /Canvas/Btn: onClick[0] \"") + c.binding + "\": "),
                  1);
        EXPECT_EQ(errorsContaining(c.reason), 1) << Log::lines().front();
    }
}

TEST_F(UiButtonTest, DestroyedTargetLogsOnceAndDoesNothing) {
    Object* doomed = s->createObject("Doomed");
    UiProbe* doomedProbe = doomed->addComponent<UiProbe>();
    s->setId("doomed", doomedProbe->ref());
    // With the handle added below, the doomed object is reached in three ways: by id, by path and
    // by a direct handle. The last entry aims at a living probe and must go on working.
    btn->onClick = {"#doomed.hit", "/Doomed.SetActive(true)", "#gpm.hit"};
    btn->clickBindings().add(Binding(Handle<Component>(doomedProbe), "hit"));
    btn->click();
    // One hit comes through the id and one through the handle. This click also shows that the
    // bindings worked before the target went.
    EXPECT_EQ(doomedProbe->calls, (Calls{"hit", "hit"}));

    doomed->destroy();
    btn->click();  // destroyed this frame: already as good as gone
    Engine::frame();
    btn->click();
    // One hit for each of the three clicks, before and after the target is destroyed.
    EXPECT_EQ(probe->calls, (Calls{"hit", "hit", "hit"}));
    // Three bindings lose their target and two clicks follow, so logging at each click would give
    // 6.
    EXPECT_EQ(errorsContaining("its target was destroyed"), 3) << "one for each binding, once";
}

TEST_F(UiButtonTest, PressAndReleaseRunTheirOwnBindings) {
    btn->onPress = {"#gpm.setFlag(true)"};
    btn->onRelease = {"#gpm.setFlag(false)"};
    EXPECT_FALSE(btn->release()) << "no release without a press";
    EXPECT_TRUE(btn->press());
    EXPECT_FALSE(btn->press()) << "held already";
    EXPECT_TRUE(btn->release());
    // The early release and the second press were refused, so neither adds a call.
    EXPECT_EQ(probe->calls, (Calls{"setFlag true", "setFlag false"}));

    // Hidden while held: the hold is dropped, so a later release does not fire.
    probe->calls.clear();
    btn->press();
    btnObj->setActive(false);
    // Shown again before the release, so that the refusal can only come from the dropped hold and
    // not from the button being hidden.
    btnObj->setActive(true);
    EXPECT_FALSE(btn->release());
    EXPECT_EQ(probe->calls, Calls{"setFlag true"});
}

TEST_F(UiButtonTest, RelativeTargetsReachTheirOwnSpawnedCopy) {
    // A dialog template whose close button hides its own dialog and tells the dialog's probe.
    Object* tmpl = s->createTemplate("Dialog");
    tmpl->addComponent<UiProbe>();
    Object* close = s->createTemplate("Close", tmpl);
    // In "~/...hit" the target is "~/..", the button's parent, and the last dot starts the method
    // name. Being relative, the same text fits each copy of the dialog.
    close->addComponent<Button>()->onClick = {"~/...hit", "~/...SetActive(false)"};

    // Two copies are needed to show that a click in one leaves the other alone.
    Object* a = s->instantiate(*tmpl);
    Object* b = s->instantiate(*tmpl);
    Engine::frame();
    EXPECT_TRUE(clickByName(*a->findChild("Close")->getComponent<Button>()).asBool());

    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(a->getComponent<UiProbe>()->calls, Calls{"hit"});
    EXPECT_TRUE(b->getComponent<UiProbe>()->calls.empty());
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(UiButtonTest, ABindingThatClicksItsOwnButtonDoesNotLoop) {
    s->setId("self", btn->ref());
    // The middle binding clicks the button while its click is still running. That inner click is
    // refused with an error and the outer one goes on, so hit runs exactly twice, once on each
    // side of it.
    btn->onClick = {"#gpm.hit", "#self.click", "#gpm.hit"};
    EXPECT_TRUE(btn->click());
    EXPECT_EQ(probe->calls, (Calls{"hit", "hit"}));
    EXPECT_EQ(errorsContaining("ran again from one of its own bindings"), 1);
}
