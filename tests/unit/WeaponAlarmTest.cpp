// The follow alarms: events as followers start and cancel, and turrets and missiles that change or lose
// their target handing the alarm on, so it goes off when the last follower lets go.
#include <vector>

#include "game/vehicles/AILook.h"
#include "game/vehicles/MoverMissile.h"
#include "game/vehicles/WeaponAlarm.h"
#include "platform/engine/core/Engine.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Keeps every event in order with its argument, so a repeated true is as visible as a missing
// false.
class AlarmLog : public Component {
    SKY_COMPONENT(AlarmLog, Component)
  public:
    std::vector<bool> radar, rocket;
    void onRadar(bool on) { radar.push_back(on); }
    void onRocket(bool on) { rocket.push_back(on); }
};
SKY_REGISTER(AlarmLog)

class WeaponAlarmTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        heli = scene().createObject("Heli");
        alarm = heli->addComponent<WeaponAlarm>();
        log = scene().createObject("Log")->addComponent<AlarmLog>();
        // Only this alarm is logged; a test with a second alarm has to look at that one's owner
        // lists.
        alarm->OnRadarAlarm.subscribe(*log, &AlarmLog::onRadar);
        alarm->OnRocketAlarm.subscribe(*log, &AlarmLog::onRocket);
    }
    Object* heli = nullptr;
    WeaponAlarm* alarm = nullptr;
    AlarmLog* log = nullptr;
};

}  // namespace

TEST_F(WeaponAlarmTest, OnFromTheFirstStartUntilTheLastCancel) {
    Object* a = scene().createObject("A");
    Object* b = scene().createObject("B");
    alarm->StartFollowPlayer(a);
    alarm->StartFollowPlayer(b);
    // b still follows, so this cancel adds no event. Every start reports true, even when the alarm
    // is already on, but false comes only once the owners are empty.
    alarm->CancelFollowPlayer(a);
    EXPECT_EQ(log->radar, (std::vector<bool>{true, true}));
    EXPECT_EQ(alarm->radarOwners.size(), 1u);
    alarm->CancelFollowPlayer(b);
    EXPECT_EQ(log->radar, (std::vector<bool>{true, true, false}));
    // Radar and rocket followers are counted apart: the same object starts afresh here and only
    // the rocket log grows.
    alarm->StartRocketFollowPlayer(a);
    alarm->CancelRocketFollowPlayer(a);
    EXPECT_EQ(log->rocket, (std::vector<bool>{true, false}));
    EXPECT_TRUE(alarm->rocketOwners.empty());
}

TEST_F(WeaponAlarmTest, AMissileHandsTheAlarmOnAndLetsGoWhenGone) {
    Object* other = scene().createObject("Other");
    WeaponAlarm* otherAlarm = other->addComponent<WeaponAlarm>();
    auto* m = scene().createObject("Missile")->addComponent<MoverMissile>();
    m->setTarget(heli);
    // A second entry for the same missile would keep the alarm on after it lets go.
    m->setTarget(heli);  // the same again: still one follower
    EXPECT_EQ(alarm->rocketOwners.size(), 1u);
    // The log then holds a single true, so the repeated setTarget above raised no second event.
    m->setTarget(other);  // a new target: the old one's alarm is cancelled
    EXPECT_TRUE(alarm->rocketOwners.empty());
    EXPECT_EQ(log->rocket, (std::vector<bool>{true, false}));
    EXPECT_EQ(otherAlarm->rocketOwners.size(), 1u);
    // Nobody calls setTarget or cancel here: the missile's end alone has to take it off the owner
    // list, by the end of the next frame.
    m->object().destroy();
    frames(1);
    EXPECT_TRUE(otherAlarm->rocketOwners.empty());
}

TEST_F(WeaponAlarmTest, ATurretCountsOnceAndCancelsWhenDestroyed) {
    // The tag has to match the turret's TargetTag below, or it finds no target.
    heli->setTag("Heli");
    heli->setPosition({0, 0, 50});
    Object* turret = scene().createObject("Turret");
    auto* look = turret->addComponent<AILook>();
    look->TargetTag = {"Heli"};
    // More than one frame, so a turret that signed on again each time it looked would leave more
    // than one true in the log.
    frames(2);
    EXPECT_EQ(look->target(), heli);
    EXPECT_EQ(alarm->radarOwners.size(), 1u);
    turret->destroy();
    frames(1);
    EXPECT_TRUE(alarm->radarOwners.empty());
    // One true for the whole time it followed, and one false although the turret was destroyed and
    // never told to cancel.
    EXPECT_EQ(log->radar, (std::vector<bool>{true, false}));
}
