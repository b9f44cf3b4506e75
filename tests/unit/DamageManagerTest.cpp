// Hit points: the clamp to 0 and the starting value, the event with the fraction left, and one death only,
// with its effect and "OnDead".
#include <vector>

#include "game/vehicles/DamageManager.h"
#include "platform/engine/core/Engine.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class DeathLog : public Component {
    SKY_COMPONENT(DeathLog, Component)
  public:
    int deaths = 0;
    std::vector<float> hp;
    static void reflect(Reflector<DeathLog>& r) { r.method("OnDead", &DeathLog::OnDead); }
    void OnDead() { ++deaths; }
    void onHP(float f) { hp.push_back(f); }
};
SKY_REGISTER(DeathLog)

}  // namespace

TEST_F(EngineTest, DamageManagerClampsAndDiesOnce) {
    Object* fx = scene().createTemplate("Boom");
    Object* o = scene().createObject("Target");
    auto* dm = o->addComponent<DamageManager>();
    auto* log = o->addComponent<DeathLog>();
    dm->Effect = fx;
    dm->OnHPChanged.subscribe(*log, &DeathLog::onHP);
    frames(1);
    EXPECT_EQ(dm->_fullHP, 100);
    dm->ApplyDamage(-50);  // no more than it started with
    EXPECT_EQ(dm->HP, 100);
    dm->ApplyDamage(65);
    EXPECT_EQ(dm->HP, 35);
    EXPECT_FLOAT_EQ(dm->GetHPPercentValue(), 0.35f);
    o->sendMessage("ApplyDamage", Value(int64_t{150}));
    EXPECT_EQ(dm->HP, 0);
    EXPECT_EQ(log->hp, (std::vector<float>{1.f, 0.35f, 0.f}));
    EXPECT_EQ(log->deaths, 1);
    EXPECT_TRUE(o->destroyed());
    dm->ApplyDamage(10);  // a second hit in the same frame
    EXPECT_EQ(log->deaths, 1);
    int booms = 0;
    scene().forEachObject([&](Object& x) { booms += x.name() == "Boom(Clone)"; });
    EXPECT_EQ(booms, 1);
}
