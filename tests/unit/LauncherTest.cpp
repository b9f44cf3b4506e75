// The weapons kit's launcher: the fire interval, ammunition and its reload, muzzles in turn, the orders
// every copy gets, and the lock on the nearest target in front.
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Time.h"
#include "platform/kits/weapons/Weapons.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// A component that also implements Shot, so the launcher can hand it orders on each copy fired. It
// keeps what it was told for the test to compare, and counts the calls so that a copy told twice
// would show.
class OrdersLog : public Component, public Shot {
    SKY_COMPONENT(OrdersLog, Component)
  public:
    Handle<Object> owner, target;
    std::vector<std::string> targetTag, ignoreTag;
    int told = 0;
    void launched(const ShotOrders& o) override {
        owner = o.owner;
        target = o.target;
        targetTag = o.targetTag;
        ignoreTag = o.ignoreTag;
        ++told;
    }
};
SKY_REGISTER(OrdersLog)

class LauncherTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        shot = scene().createTemplate("Shot");
        shot->setPooled(true);
        shot->addComponent<OrdersLog>();
        heli = scene().createObject("Heli");
        Object* pod = scene().createObject("Pod", heli);
        left = scene().createObject("Left", pod);
        right = scene().createObject("Right", pod);
        // The muzzles sit on opposite sides, so a shot's position tells which one fired it.
        left->setLocalPosition({-1, 0, 0});
        right->setLocalPosition({1, 0, 0});
        gun = pod->addComponent<Launcher>();
        gun->projectile = shot;
        gun->muzzles = {left, right};
        gun->interval = 0.5f;
        gun->Ammo = gun->AmmoMax = 3;
        gun->reloadTime = 2;
        gun->TargetTag = {"target"};
        gun->IgnoreTag = {"Heli"};
        frames(1);
    }
    // The template carries an OrdersLog too but is not among the results: one shot fired gives a
    // size of 1.
    std::vector<OrdersLog*> shots() { return scene().findAllOf<OrdersLog>(); }
    Object* shot = nullptr;
    Object* heli = nullptr;
    Object* left = nullptr;
    Object* right = nullptr;
    Launcher* gun = nullptr;
};

}  // namespace

TEST_F(LauncherTest, IntervalAmmunitionAndReload) {
    // No frame passes between these two calls, so the second comes 0 s after the first.
    gun->Shoot();
    gun->Shoot();  // within the interval: nothing
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(gun->Ammo, 2);
    EXPECT_EQ(shots()[0]->object().position(), left->position());
    // Exactly one interval: a wait equal to the interval is already enough.
    Engine::frame(0.5);
    gun->Shoot();
    ASSERT_EQ(shots().size(), 2u);
    EXPECT_EQ(shots()[1]->object().position(), right->position());  // the muzzles take turns
    Engine::frame(0.5);
    // The third of three rounds starts the reload by itself; no further call to Shoot() is needed.
    gun->Shoot();
    EXPECT_EQ(gun->Ammo, 0);
    EXPECT_TRUE(gun->reloading());
    EXPECT_FLOAT_EQ(gun->ReloadingProcess, 1);
    Engine::frame(0.5);
    gun->Shoot();  // empty, reloading
    EXPECT_EQ(shots().size(), 3u);
    // ReloadingProcess is the share still to go: after 0.5 s of a 2 s reload, 1.5 / 2 = 0.75.
    EXPECT_NEAR(gun->ReloadingProcess, 0.75f, 1e-4);
    // Three more halves complete the 2 s, and the magazine is full again.
    for (int i = 0; i < 3; ++i) Engine::frame(0.5);
    EXPECT_FALSE(gun->reloading());
    EXPECT_EQ(gun->Ammo, 3);
    EXPECT_FLOAT_EQ(gun->ReloadingProcess, 0);

    // Infinite ammunition still fires a copy but leaves the count at 3.
    gun->infiniteAmmo = true;
    gun->Shoot();
    EXPECT_EQ(gun->Ammo, 3);
    EXPECT_EQ(shots().size(), 4u);
}

TEST_F(LauncherTest, EveryCopyGetsItsOrdersAndTheLockedTarget) {
    Object* far = scene().createObject("Far");
    Object* near = scene().createObject("Near");
    Object* aside = scene().createObject("Aside");
    Object* enemy = scene().createObject("Enemy");
    for (Object* o : {far, near, aside}) o->setTag("target");
    enemy->setTag("Enemy");
    far->setPosition({0, 0, 100});
    near->setPosition({0, 0, 40});
    aside->setPosition({30, 0, 30});  // 45 degrees off: outside a lock cone of cosine 0.9
    // At 10 it is the closest of the four, so a search that ignored tags would pick it.
    enemy->setPosition({0, 0, 10});   // not a tag it seeks
    gun->lockOn = true;
    gun->lockRange = 150;
    frames(1);
    EXPECT_FALSE(gun->target);  // not selected: no lock
    gun->OnActive = true;
    frames(1);
    EXPECT_EQ(gun->target.get(), near);
    gun->Shoot();
    ASSERT_EQ(shots().size(), 1u);
    OrdersLog* o = shots()[0];
    EXPECT_EQ(o->told, 1);
    EXPECT_EQ(o->owner.get(), heli);  // the launcher's root fires
    EXPECT_EQ(o->target.get(), near);
    EXPECT_EQ(o->targetTag, std::vector<std::string>{"target"});
    EXPECT_EQ(o->ignoreTag, std::vector<std::string>{"Heli"});

    near->destroy();
    // Each object left fails a different test: far is at 100, beyond 90; aside is within range at
    // about 42, but its cosine is 0.71, below 0.9; enemy has the wrong tag. The lock must
    // therefore end empty.
    gun->lockRange = 90;  // the far one is out of range now
    frames(1);
    EXPECT_FALSE(gun->target);
}
