// Typed component lookups: by exact class, by base class, through interfaces and classes without a
// registration of their own, on spawned copies, and never a component that is being destroyed.
#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/ParamHost.h"

using namespace sky;

namespace {

class LookBase : public Component {
    SKY_COMPONENT(LookBase, Component)
};
class LookMiddle : public LookBase {
    SKY_COMPONENT(LookMiddle, LookBase)
};
class LookLeaf : public LookMiddle {
    SKY_COMPONENT(LookLeaf, LookMiddle)
};
class LookOther : public Component {
    SKY_COMPONENT(LookOther, Component)
};
// An interface beside the component base, as the animator's parameters are.
class LookHost : public Component, public ParamHost {
    SKY_COMPONENT(LookHost, Component)
  public:
    bool hasParam(std::string_view) const override { return false; }
    Value param(std::string_view) const override { return {}; }
    bool setParam(std::string_view, const Value&, std::string&) override { return false; }
};
// Derived without a registration of its own: it reads as its base's class.
class LookUnlisted : public LookOther {};

SKY_REGISTER(LookBase)
SKY_REGISTER(LookMiddle)
SKY_REGISTER(LookLeaf)
SKY_REGISTER(LookOther)
SKY_REGISTER(LookHost)

class ComponentLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::start({});
        Engine::setScene(std::make_unique<Scene>("t"));
        s = Engine::scene();
    }
    void TearDown() override { Engine::stop(false); }
    Scene* s = nullptr;
};

}  // namespace

TEST_F(ComponentLookupTest, FindsByClassBaseAndInterfaceFirstInOrder) {
    Object* o = s->createObject("o");
    auto* other = o->addComponent<LookOther>();
    auto* middle = o->addComponent<LookMiddle>();
    auto* leaf = o->addComponent<LookLeaf>();
    auto* host = o->addComponent<LookHost>();
    EXPECT_EQ(o->getComponent<LookBase>(), middle);  // the first that is one
    EXPECT_EQ(o->getComponent<LookMiddle>(), middle);
    EXPECT_EQ(o->getComponent<LookLeaf>(), leaf);
    EXPECT_EQ(o->getComponent<LookOther>(), other);
    EXPECT_EQ(o->getComponent<ParamHost>(), static_cast<ParamHost*>(host));
    EXPECT_EQ(o->getComponent<Component>(), other);
    EXPECT_EQ(o->getComponents<LookBase>(), (std::vector<LookBase*>{middle, leaf}));
    EXPECT_EQ(o->getComponent(ClassInfo::of<LookMiddle>()), middle);
    EXPECT_EQ(s->createObject("empty")->getComponent<LookBase>(), nullptr);

    Object* child = s->createObject("child", o);
    auto* deep = child->addComponent<LookLeaf>();
    EXPECT_EQ(child->getComponentInParent<LookOther>(), other);
    std::vector<LookLeaf*> leaves;
    o->getComponentsInChildren(leaves);
    EXPECT_EQ(leaves, (std::vector<LookLeaf*>{leaf, deep}));
}

TEST_F(ComponentLookupTest, UnlistedSubclassAndSpawnedCopiesAndDestroyedOnes) {
    Object* t = s->createTemplate("t");
    t->addComponent<LookLeaf>();
    Object* copy = s->instantiate(*t);
    ASSERT_NE(copy->getComponent<LookBase>(), nullptr);
    EXPECT_EQ(&copy->getComponent<LookBase>()->cls(), &ClassInfo::of<LookLeaf>());

    // A class without a registration of its own is looked for by a cast, never registered under its
    // base's name (that would stop the program).
    Object* o = s->createObject("o");
    o->addComponent<LookOther>();
    EXPECT_EQ(o->getComponent<LookUnlisted>(), nullptr);
    EXPECT_NE(o->getComponent<LookOther>(), nullptr);

    o->addComponent<LookMiddle>();
    o->getComponent<LookMiddle>()->destroy();
    Engine::frame();
    EXPECT_EQ(o->getComponent<LookMiddle>(), nullptr);
    EXPECT_EQ(o->getComponent<LookBase>(), nullptr);
    EXPECT_TRUE(o->getComponents<LookBase>().empty());
}

// Lookups remember their answers; what is added or removed afterwards must show at once.
TEST_F(ComponentLookupTest, RememberedAnswersFollowComponentsComingAndGoing) {
    Object* o = s->createObject("o");
    o->addComponent<LookOther>();
    EXPECT_EQ(o->getComponent<LookBase>(), nullptr);
    EXPECT_EQ(o->getComponent<LookBase>(), nullptr);  // a remembered none
    auto* middle = o->addComponent<LookMiddle>();
    EXPECT_EQ(o->getComponent<LookBase>(), middle);
    auto* leaf = o->addComponent<LookLeaf>();
    EXPECT_EQ(o->getComponent<LookBase>(), middle);  // still the first
    EXPECT_EQ(o->getComponent<LookLeaf>(), leaf);
    o->getComponent<LookOther>()->destroy();  // shifts the ones after it
    middle->destroy();
    Engine::frame();
    EXPECT_EQ(o->getComponent<LookBase>(), leaf);
    EXPECT_EQ(o->getComponent<LookLeaf>(), leaf);
    EXPECT_EQ(o->getComponent<LookOther>(), nullptr);
    o->destroy();
    Engine::frame();
}
