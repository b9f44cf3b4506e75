// Reflection: fields and methods by name, blocks added from other files, static classes and their reset,
// named messages, and spawning copies whose inner references point at the copies.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Receiver for the field, method, message and copying tests. lastText and lastObject are left out
// of reflection: they only record what a call passed in, so that a test can read it back.
class Target : public Component {
    SKY_COMPONENT(Target, Component)
  public:
    int health = 100;
    std::string lastText;
    Handle<Object> lastObject;
    Handle<Object> inner;    // points inside the spawned hierarchy
    Handle<Object> outside;  // points elsewhere: stays as it is
    std::vector<Handle<Target>> friends;
    static void reflect(Reflector<Target>& r) {
        r.field("health", &Target::health)
            .field("inner", &Target::inner)
            .field("outside", &Target::outside)
            .field("friends", &Target::friends)
            .method("ApplyDamage", &Target::ApplyDamage)
            .method("say", &Target::say)
            .method("pick", &Target::pick)
            .method("isDead", &Target::isDead)
            .property("armor", &Target::armor, &Target::setArmor);
    }
    void ApplyDamage(int amount) { health -= amount; }
    int mana = 0;  // reflected by the extra block below, as a feature file would
    void heal() { health += 10; }
    void say(std::string s) { lastText = std::move(s); }
    void pick(Object* o) { lastObject = o; }
    bool isDead() const { return health <= 0; }
    int armor() const { return armor_; }
    // Negative values become 0, so setting -5 by name must read back as 0; a write straight to
    // armor_ would keep the -5.
    void setArmor(int a) { armor_ = a < 0 ? 0 : a; }  // a setter guards values from files and the console too

  private:
    int armor_ = 0;
};
SKY_REGISTER(Target)

// What another file adds to Target, in any start-up order with Target's own block.
void reflectTargetExtras(Reflector<Target>& r) {
    r.field("mana", &Target::mana).method("heal", &Target::heal);
}
SKY_REFLECT_MORE(Target, reflectTargetExtras)

void reflectSayAgain(Reflector<Target>& r) {
    // Bound to heal and not to say, which shows that a repeated name is enough to be refused, even
    // with another function behind it.
    r.method("say", &Target::heal);
}

// A class that keeps growing: each run of the block adds one more method under a new name.
class Growing : public Component {
    SKY_COMPONENT(Growing, Component)
  public:
    int calls = 0;
    static void reflect(Reflector<Growing>& r) { r.method("first", &Growing::hit); }
    void hit() { ++calls; }
};
SKY_REGISTER(Growing)
void reflectOneMore(Reflector<Growing>& r) {
    static int n = 0;
    // The static counter gives each run a new name: more0 first, and more199 after 200 runs.
    r.method(("more" + std::to_string(n++)).c_str(), &Growing::hit);
}

// Reflects no methods of its own, so the message tests can use it as a component that does not
// answer.
class Deaf : public Component {
    SKY_COMPONENT(Deaf, Component)
};
SKY_REGISTER(Deaf)

struct Settings {
    // All members are static, so reflected access passes nullptr where a component class would
    // pass its object.
    SKY_STATIC_CLASS(Settings)
    static inline int level = 0;
    static inline bool paused = false;
    static void reflect(StaticReflector& r) {
        r.field("level", &level).field("paused", &paused).method("bump", &bump);
    }
    static void reset() {
        level = 0;
        paused = false;
    }
    static void bump() { ++level; }
};
SKY_REGISTER_STATIC(Settings)

class ReflectTest : public EngineTest {
  protected:
};

}  // namespace

TEST_F(ReflectTest, FieldsPropertiesAndMethodsByName) {
    Object* o = scene().createObject("O");
    auto* t = o->addComponent<Target>();
    const ClassInfo& cls = t->classInfo();
    EXPECT_EQ(ClassInfo::find("Target"), &cls);
    std::string err;
    ASSERT_TRUE(cls.field("health")->set(t, Value(42), err)) << err;
    EXPECT_EQ(cls.field("health")->get(t), Value(42));
    // A value of the wrong kind makes set() return false and puts the reason in err.
    EXPECT_FALSE(cls.field("health")->set(t, Value("lots"), err));
    EXPECT_EQ(err, "expected an integer, found a string");
    ASSERT_TRUE(cls.field("armor")->set(t, Value(-5), err));
    EXPECT_EQ(t->armor(), 0);
    // Target does not register this field itself, so the lookup must also find what its base class
    // provides.
    ASSERT_TRUE(cls.field("enabled")) << "every behaviour has enabled";
    cls.method("say")->call(t, Value("hello"));
    EXPECT_EQ(t->lastText, "hello");
    // The Value carries an object reference, while pick takes an Object*; the call converts
    // between them.
    cls.method("pick")->call(t, Value(o->ref()));
    EXPECT_EQ(t->lastObject.get(), o);
    // An empty Value stands for no argument. Health is 42 by now, so the answer is false.
    EXPECT_EQ(cls.method("isDead")->call(t, Value()), Value(false));
    EXPECT_EQ(cls.method("ApplyDamage")->arg->kind, TypeDesc::Kind::Int);
    EXPECT_EQ(cls.method("nope"), nullptr);
}

TEST_F(ReflectTest, BlocksFromOtherFilesJoinTheClass) {
    Object* o = scene().createObject("O");
    auto* t = o->addComponent<Target>();
    const ClassInfo& cls = ClassInfo::of<Target>();
    ASSERT_TRUE(cls.method("heal"));
    ASSERT_TRUE(cls.method("say")) << "the class's own block is still whole";
    // sendMessage returns how many components took the message; here the only Target does, and its
    // health goes from 100 to 110.
    EXPECT_EQ(o->sendMessage("heal"), 1);
    EXPECT_EQ(t->health, 110);
    std::string err;
    ASSERT_TRUE(cls.field("mana")->set(t, Value(5), err)) << err;
    EXPECT_EQ(t->mana, 5);
    // A lookup by member pointer must give the very entry found by name, for const methods as
    // well.
    EXPECT_EQ(cls.method(MethodKey::of(&Target::heal)), cls.method("heal"));
    EXPECT_EQ(cls.method(MethodKey::of(&Target::isDead)), cls.method("isDead"));
}

TEST_F(ReflectTest, EntriesStayPutWhileMoreBlocksArrive) {
    const ClassInfo& cls = ClassInfo::of<Growing>();
    // Kept across the additions below, and it must stay valid: storage that moved its entries
    // while growing would leave this pointer dangling.
    const MethodInfo* first = cls.method("first");
    // Constructing a ReflectMore runs its block on the class at once, so each pass adds one
    // method.
    for (int i = 0; i < 200; ++i) ReflectMore<Growing> more(&reflectOneMore);
    EXPECT_EQ(cls.method("first"), first);
    EXPECT_TRUE(cls.method("more199"));
    auto* g = scene().createObject("G")->addComponent<Growing>();
    first->call(g, Value());
    EXPECT_EQ(g->calls, 1);
}

TEST(ReflectDeathTest, ANameGivenTwiceStopsAtStartUp) {
    // The death test runs the statement in a child process, so the clash does not touch Target in
    // this one. The text is matched against what the child writes to stderr.
    EXPECT_DEATH(ReflectMore<Target>{&reflectSayAgain}, "method Target.say registered twice");
}

TEST_F(ReflectTest, StaticClassesAreReachableAndResetAtEachApplicationStart) {
    const ClassInfo* s = ClassInfo::findStatic("Settings");
    ASSERT_TRUE(s);
    std::string err;
    // Level is set to 7 by name and bump raises it to 8; the restart below must bring it back to
    // 0.
    ASSERT_TRUE(s->field("level")->set(nullptr, Value(7), err));
    s->method("bump")->call(nullptr, Value());
    EXPECT_EQ(Settings::level, 8);
    Engine::stop(true);
    Engine::start({});
    EXPECT_EQ(Settings::level, 0);
}

TEST_F(ReflectTest, MessagesReachEveryComponentWithTheMethodAndNobodyListeningIsNoError) {
    Object* o = scene().createObject("O");
    auto* a = o->addComponent<Target>();
    auto* b = o->addComponent<Target>();
    o->addComponent<Deaf>();
    // Both Targets on the object take the message and Deaf is skipped, so the count is 2 and not
    // 3.
    EXPECT_EQ(o->sendMessage("ApplyDamage", Value(30)), 2);
    EXPECT_EQ(a->health, 70);
    EXPECT_EQ(b->health, 70);
    Object* quiet = scene().createObject("Quiet");
    quiet->addComponent<Deaf>();
    EXPECT_EQ(quiet->sendMessage("ApplyDamage", Value(30)), 0);
    Object* child = scene().createObject("Child", o);
    auto* c = child->addComponent<Target>();
    // Unlike sendMessage, a broadcast also goes down to children, so the child's Target drops from
    // 100 to 99.
    o->broadcastMessage("ApplyDamage", Value(1));
    EXPECT_EQ(c->health, 99);
}

TEST_F(ReflectTest, InstantiateCopiesTheHierarchyFieldsAndRemapsInnerReferences) {
    Object* tmpl = scene().createTemplate("Robot");
    Object* arm = scene().createTemplate("Arm", tmpl);
    arm->setLocalPosition({1, 0, 0});
    Object* elsewhere = scene().createObject("Elsewhere");
    auto* body = tmpl->addComponent<Target>();
    auto* armT = arm->addComponent<Target>();
    body->health = 55;
    body->inner = arm;
    body->outside = elsewhere;
    // Holds references to both template components, child first; the copy must keep that order and
    // point at its own two.
    body->friends = {armT, body};
    body->setEnabled(false);

    Object* copy = scene().instantiate(*tmpl, Vec3(10, 0, 0), eulerDegreesToQuat({0, 90, 0}));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Robot(Clone)");
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->childCount(), 1u);
    Object* copyArm = copy->child(0);
    // The arm sits at local x 1. Turning the parent by 90 degrees about y takes +x to -z, so from
    // (10, 0, 0) it lands at (10, 0, -1).
    EXPECT_NEAR(glm::distance(copyArm->position(), Vec3(10, 0, -1)), 0, 1e-4) << "arm turned with its parent";
    auto* cb = copy->getComponent<Target>();
    EXPECT_EQ(cb->health, 55);
    EXPECT_FALSE(cb->enabled());
    EXPECT_EQ(cb->inner.get(), copyArm);
    EXPECT_EQ(cb->outside.get(), elsewhere);
    ASSERT_EQ(cb->friends.size(), 2u);
    EXPECT_EQ(cb->friends[0].get(), copyArm->getComponent<Target>());
    EXPECT_EQ(cb->friends[1].get(), cb);
    EXPECT_EQ(body->inner.get(), arm) << "the template is untouched";
    // The copied body component is disabled and is still counted, so the search does not skip
    // disabled components.
    EXPECT_EQ(scene().findAllOf<Target>().size(), 2u) << "the copy's two, not the template's";
}

TEST_F(ReflectTest, HandlesToDestroyedObjectsReadNullAndSlotsAreReused) {
    Object* o = scene().createObject("O");
    auto* t = o->addComponent<Target>();
    Handle<Object> ho(o);
    Handle<Component> hc(t);
    // The cast goes by the component's real class: it works for Target and gives a null handle for
    // Deaf.
    Handle<Target> typed = handle_cast<Target>(hc);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(handle_cast<Deaf>(hc));
    o->destroy();
    Engine::frame();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(typed);
    Object* fresh = scene().createObject("Fresh");  // may take the freed slot: the old handle stays null
    EXPECT_FALSE(ho);
    EXPECT_NE(ho.get(), fresh);
    EXPECT_EQ(Value(ho.ref()), Value()) << "a dead reference compares as none";
}
