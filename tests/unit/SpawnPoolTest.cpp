// Pooled templates: a destroyed copy is kept and used again, yet to game code it is gone as any destroyed
// one (handles null, hooks run, not found) and the next copy is as fresh as a new one.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/MeshRenderer.h"

using namespace sky;

namespace {

struct Counts {
    int created = 0, destroyed = 0, spawnedInside = 0;
};
Counts& counts() {
    static Counts c;
    return c;
}

class PoolPart : public Component {
    SKY_COMPONENT(PoolPart, Component)
  public:
    int hp = 10;
    std::string label = "part";
    Handle<Object> target;  // inside the hierarchy: points at the copy's own
    Handle<PoolPart> peer;
    static void reflect(Reflector<PoolPart>& r) {
        r.field("hp", &PoolPart::hp)
            .field("label", &PoolPart::label)
            .field("target", &PoolPart::target)
            .field("peer", &PoolPart::peer);
    }
    int hits() const { return hits_; }
    void hit() { ++hits_; }  // state no field shows: a fresh copy starts without it
    void onCreate() override { ++counts().created; }
    void onDestroy() override { ++counts().destroyed; }

  private:
    int hits_ = 0;
};
SKY_REGISTER(PoolPart)

// Spawns a copy of another pooled template while its own copy is being made.
class PoolSpawner : public Component {
    SKY_COMPONENT(PoolSpawner, Component)
  public:
    Handle<Object> other;
    static void reflect(Reflector<PoolSpawner>& r) { r.field("other", &PoolSpawner::other); }
    void onCreate() override {
        if (Object* o = other.get()) {
            scene().instantiate(*o);
            ++counts().spawnedInside;
        }
    }
};
SKY_REGISTER(PoolSpawner)

class SpawnPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        counts() = {};
        Engine::start({});
        Engine::setScene(std::make_unique<Scene>("t"));
        s = Engine::scene();
        // A shot: a root with a part, and a child whose part points at the root and at the root's part.
        shot = s->createTemplate("Shot");
        shot->setPooled(true);
        auto* rootPart = shot->addComponent<PoolPart>();
        rootPart->hp = 3;
        Object* tail = s->createTemplate("Tail", shot);
        auto* tailPart = tail->addComponent<PoolPart>();
        tailPart->label = "tail";
        tailPart->target = Handle<Object>(shot);
        tailPart->peer = Handle<PoolPart>(rootPart);
    }
    void TearDown() override { Engine::stop(false); }

    static void checkFresh(Object* copy) {
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->childCount(), 1u);
        auto* part = copy->getComponent<PoolPart>();
        auto* tail = copy->child(0)->getComponent<PoolPart>();
        ASSERT_TRUE(part && tail);
        EXPECT_EQ(part->hp, 3);
        EXPECT_EQ(part->hits(), 0);
        EXPECT_EQ(copy->name(), "Shot(Clone)");
        EXPECT_EQ(tail->label, "tail");
        EXPECT_EQ(tail->target.get(), copy);
        EXPECT_EQ(tail->peer.get(), part);
        EXPECT_TRUE(copy->activeInHierarchy());
    }

    Scene* s = nullptr;
    Object* shot = nullptr;
};

}  // namespace

TEST_F(SpawnPoolTest, DestroyedCopyIsGoneToGameCodeAndTheNextOneIsFresh) {
    Object* first = s->instantiate(*shot, Vec3(1, 2, 3));
    checkFresh(first);
    EXPECT_EQ(first->position(), Vec3(1, 2, 3));
    auto* part = first->getComponent<PoolPart>();
    part->hp = 99;
    part->label = "worn";
    part->hit();
    first->setLocalScale({2, 2, 2});
    first->child(0)->setName("renamed");
    const Handle<Object> oldObject(first);
    const Handle<Object> oldChild(first->child(0));
    const Handle<PoolPart> oldPart(part);
    const size_t objects = s->objectCount();
    Engine::frame();
    EXPECT_EQ(counts().created, 2);

    first->destroy();
    Engine::frame();
    EXPECT_EQ(counts().destroyed, 2);  // the hooks of destruction ran
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldChild);
    EXPECT_FALSE(oldPart);
    EXPECT_EQ(s->find("Shot(Clone)", true), nullptr);
    EXPECT_EQ(s->objectCount(), objects - 2);
    EXPECT_TRUE(s->findAllOf<PoolPart>(true).empty());

    Object* second = s->instantiate(*shot);
    EXPECT_EQ(second, first) << "the kept copy is used again";
    checkFresh(second);
    EXPECT_EQ(second->localScale(), Vec3(1));
    EXPECT_EQ(second->child(0)->name(), "Tail");
    EXPECT_EQ(counts().created, 4);
    EXPECT_FALSE(oldObject) << "handles to the old copy stay null";
    EXPECT_FALSE(oldPart);
    EXPECT_EQ(s->objectCount(), objects);
    Object* third = s->instantiate(*shot);  // nothing kept now: made new
    EXPECT_NE(third, second);
    checkFresh(third);
}

TEST_F(SpawnPoolTest, CopiesAndTemplatesThatChangedShapeAreNotReusedAsTheyWere) {
    // A copy that lost a child, and one that gained a component: neither fits the template any more.
    Object* a = s->instantiate(*shot);
    Object* b = s->instantiate(*shot);
    Engine::frame();
    a->child(0)->destroy();
    Engine::frame();
    b->addComponent<PoolSpawner>();
    a->destroy();
    b->destroy();
    Engine::frame();
    checkFresh(s->instantiate(*shot));
    Object* c = s->instantiate(*shot);
    checkFresh(c);
    EXPECT_EQ(c->getComponent<PoolSpawner>(), nullptr);
    Engine::frame();

    // Kept while the template gains a child: the next copy has it.
    c->destroy();
    Engine::frame();
    s->createTemplate("Spark", shot)->addComponent<PoolPart>();
    Object* d = s->instantiate(*shot);
    ASSERT_EQ(d->childCount(), 2u);
    EXPECT_EQ(d->child(1)->name(), "Spark");
    EXPECT_NE(d->child(1)->getComponent<PoolPart>(), nullptr);
}

TEST_F(SpawnPoolTest, SpawnFromAHookDuringASpawnAndPoolOffDeletes) {
    Object* launcher = s->createTemplate("Launcher");
    launcher->setPooled(true);
    launcher->addComponent<PoolSpawner>()->other = Handle<Object>(shot);
    for (int round = 0; round < 3; ++round) {
        Object* l = s->instantiate(*launcher);
        Engine::frame();
        ASSERT_NE(s->find("Shot(Clone)"), nullptr);
        checkFresh(s->find("Shot(Clone)"));
        l->destroy();
        s->find("Shot(Clone)")->destroy();
        Engine::frame();
    }
    EXPECT_EQ(counts().spawnedInside, 3);

    shot->setPooled(false);
    Object* plain = s->instantiate(*shot);
    const Handle<Object> h(plain);
    plain->destroy();
    Engine::frame();
    EXPECT_FALSE(h);
    checkFresh(s->instantiate(*shot));  // kept copies from before are still good to use
}

// A tinted renderer on a kept copy comes back dressed as the template, in a material of its own that
// neither the template nor a material game code still holds from the old copy shares.
TEST_F(SpawnPoolTest, KeptCopyRendererIsDressedAsTheTemplateInItsOwnMaterial) {
    const Vec4 red(1, 0.2f, 0.1f, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    auto* tmplRenderer = shot->child(0)->addComponent<MeshRenderer>();
    tmplRenderer->shape = Primitive::Capsule;
    tmplRenderer->setColor(red);
    auto dressedAsTemplate = [&](Object* copy) {
        auto* r = copy->child(0)->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->shape, Primitive::Capsule);
        ASSERT_EQ(r->materialCount(), 1u);
        EXPECT_EQ(r->color(), red);
        EXPECT_TRUE(r->ownsMaterial(0));
        EXPECT_NE(r->sharedMaterial(), tmplRenderer->sharedMaterial());
    };
    struct Case {
        const char* what;
        bool holdOld;  // game code keeps the old copy's material
    };
    for (const Case& c : {Case{"nothing held", false}, Case{"old material held", true}}) {
        SCOPED_TRACE(c.what);
        Object* first = s->instantiate(*shot);
        dressedAsTemplate(first);
        auto* r = first->child(0)->getComponent<MeshRenderer>();
        r->setSharedMaterials({Materials::get("Default"), nullptr});  // two slots, tinted in play
        r->material(0)->setColor(green);
        r->material(1)->setColor(blue);
        MaterialRef held = c.holdOld ? r->sharedMaterials()[0] : nullptr;
        first->destroy();
        Engine::frame();

        Object* second = s->instantiate(*shot);
        EXPECT_EQ(second, first);
        dressedAsTemplate(second);
        EXPECT_EQ(tmplRenderer->color(), red);
        second->child(0)->getComponent<MeshRenderer>()->material()->setColor(green);
        EXPECT_EQ(tmplRenderer->color(), red) << "the copy's tint is its own";
        if (held) {
            EXPECT_EQ(held->color(), green) << "a held material is not taken for the new copy";
        }
        second->destroy();
        Engine::frame();
    }
}

// Copies put in the pool ahead of need are used by the next spawns as kept ones are, each as fresh as a new
// copy and with its hooks run only once spawned; a warmed renderer keeps a material ready for its tint.
TEST_F(SpawnPoolTest, WarmedCopiesServeTheNextSpawnsFreshAndWithinThePoolsRoom) {
    shot->child(0)->addComponent<MeshRenderer>()->setColor(Vec4(1, 0, 0, 1));
    const size_t objects = s->objectCount();
    EXPECT_EQ(s->warmPool(*shot, 3), 3);
    EXPECT_EQ(s->parkedCount(*shot), 3);
    EXPECT_EQ(s->objectCount(), objects) << "kept copies are not part of the scene";
    EXPECT_EQ(s->find("Shot", true), nullptr);
    EXPECT_EQ(counts().created, 0) << "no hook runs on a kept copy";

    std::vector<Object*> spawned;
    for (int i = 0; i < 3; ++i) spawned.push_back(s->instantiate(*shot));
    EXPECT_EQ(s->parkedCount(*shot), 0);
    for (Object* copy : spawned) {
        checkFresh(copy);
        auto* r = copy->child(0)->getComponent<MeshRenderer>();
        EXPECT_EQ(r->color(), Vec4(1, 0, 0, 1));
        EXPECT_TRUE(r->ownsMaterial(0));
    }
    Engine::frame();
    EXPECT_EQ(counts().created, 6);
    for (Object* copy : spawned) copy->destroy();
    Engine::frame();
    EXPECT_EQ(s->parkedCount(*shot), 3) << "used copies go back as kept ones do";

    Object* plain = s->createTemplate("Plain");
    EXPECT_EQ(s->warmPool(*plain, 2), 0) << "only a pooled template keeps copies";
    const int room = s->warmPool(*shot, 100000);
    EXPECT_GT(room, 0);
    EXPECT_LT(room, 100000) << "the pool's room is bounded";
    EXPECT_EQ(s->warmPool(*shot, 1), 0);
}

// A kept copy's body and colliders keep their Bullet objects (made anew where they lie), yet the copy
// flies, is hit and reports as a new one would; a copy resized in play gets a shape of the new size.
TEST_F(SpawnPoolTest, KeptCopyBodyAndCollidersKeepTheirBulletObjectsAndActFresh) {
    auto* body = shot->addComponent<RigidBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, 5});
    shot->addComponent<SphereCollider>()->setRadius(0.5f);
    shot->child(0)->addComponent<BoxCollider>()->setIsTrigger(true);
    struct Pieces {
        const btCollisionObject *body, *trigger;
        const btCollisionShape *sphere, *box;
    };
    auto piecesOf = [](Object* copy) {
        return Pieces{copy->getComponent<RigidBody>()->bullet(),
                      copy->child(0)->getComponent<BoxCollider>()->bullet(),
                      copy->getComponent<SphereCollider>()->shape(),
                      copy->child(0)->getComponent<BoxCollider>()->shape()};
    };
    Pieces first{};
    Engine::setFrameTime(0.02);  // a physics step a frame
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Object* copy = s->instantiate(*shot, Vec3(0, 0, 0));
        checkFresh(copy);
        for (int i = 0; i < 10; ++i) Engine::frame();  // 0.2 s at 5 a second
        EXPECT_NEAR(copy->position().z, 1.f, 0.05f);
        EXPECT_NEAR(copy->getComponent<RigidBody>()->velocity().z, 5.f, 1e-3f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, -1}, 100, hit));
        EXPECT_EQ(hit.object.get(), copy);
        EXPECT_NEAR(hit.distance, 8.5f, 0.05f);
        const Pieces p = piecesOf(copy);
        if (round == 0) {
            first = p;
        } else {
            EXPECT_EQ(p.body, first.body);
            EXPECT_EQ(p.trigger, first.trigger);
            EXPECT_EQ(p.box, first.box);
            if (round == 1)
                EXPECT_EQ(p.sphere, first.sphere);
            else
                EXPECT_NE(p.sphere, first.sphere)
                    << "the last copy was resized: this one is the template's size";
        }
        if (round == 1) copy->getComponent<SphereCollider>()->setRadius(2);  // resized: its own shape
        copy->destroy();
        Engine::frame();
    }
    Engine::setFrameTime(1.0 / 60.0);
}
