#include "game/vehicles/MissionDestination.h"

#include <vector>

#include "game/flow/GamePlayManager.h"
#include "game/hero/MyLookAt.h"
#include "game/state/GameConstants.h"
#include "game/vehicles/VehicleControl.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(MissionDestination)

namespace {
constexpr const char* kRewardText = "Reward Given: 300 Coins!";
}  // namespace

void MissionDestination::reflect(Reflector<MissionDestination>& r) {
    r.field("gpm", &MissionDestination::gpm)
        .field("passenger", &MissionDestination::passenger)
        .field("type", &MissionDestination::type);
}

void MissionDestination::onStart() {
    gpm = scene().findOne<GamePlayManager>();
    const GamePlayManager* g = gpm.get();
    if (!g || !g->arrow) return;
    if (auto* look = g->arrow->getComponent<MyLookAt>()) look->target = Handle<Object>(object());
    g->arrow->setActive(true);
}

void MissionDestination::onTriggerEnter(Collider& other) {
    Object& o = other.object();
    // A marker that has let its passenger out is hidden: a second collider of the car in the same step
    // finds it so and pays nothing more.
    if (!compareTag("next") || !o.compareTag("Player") || !object().activeSelf()) return;
    if (type == 3 || type < 0 || type > 4) {
        pay();
        return;
    }
    letOut(o);
    object().setActive(false);
    if (GamePlayManager* g = gpm.get()) g->startJob(type);
    if (Object* p = passenger.get()) p->destroy(kPassengerLife);
    object().destroy(kMarkerLife);
    pay();
}

// The figure stands at the car's drop-off point and walks off on its own. Without a car (the hero came on
// foot) it gets out where the marker stands.
void MissionDestination::letOut(Object& car) {
    Object* p = passenger.get();
    if (!p) return;
    const VehicleControl* vc = car.getComponentInParent<VehicleControl>();
    if (const Object* at = vc ? vc->dropOffPoint.get() : nullptr) {
        p->setPosition(at->position());
        p->setRotation(at->rotation());
    }
    p->setActive(true);
    std::vector<Animator*> anims;  // the figure and whoever gets out with it
    p->getComponentsInChildren(anims, true);
    for (Animator* a : anims) a->setBool("walk", true);
    p->setParent(nullptr);
}

void MissionDestination::pay() {
    if (const GamePlayManager* g = gpm.get())
        if (Text* t = g->completionRewardTxt.get()) t->text = kRewardText;
    Prefs::setInt(GameConstants::currency, Prefs::getInt(GameConstants::currency, 0) + kReward);
    Prefs::save();
}

}  // namespace sky
