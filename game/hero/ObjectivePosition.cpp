/*
 * Reacts to collisions and trigger entries according to the tag on the marker's own object.
 * Collisions matter just to cars, which count rams until the wreck; trigger entries are routed to
 * a rescue step, a health refill or a shop question. The controller found at start leads to the
 * arrow, the hero, the dialogue and the shop canvases, and the handlers skip those steps when it
 * is null. Results leave through GameConstants counters or the controller's LevelComplete.
 */
#include "game/hero/ObjectivePosition.h"

#include "game/flow/DialogScript.h"
#include "game/flow/GamePlayManager.h"
#include "game/hero/MyLookAt.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/character/HeroController.h"

namespace sky {

SKY_REGISTER(ObjectivePosition)

void ObjectivePosition::reflect(Reflector<ObjectivePosition>& r) {
    r.field("explosion", &ObjectivePosition::explosion)
        .field("gpm", &ObjectivePosition::gpm)
        .field("dialogTxt", &ObjectivePosition::dialogTxt)
        .field("hitCount", &ObjectivePosition::hitCount)
        .field("oneTimeCheck", &ObjectivePosition::oneTimeCheck)
        .method("destroyCar", &ObjectivePosition::destroyCar)
        .method("showHealth", &ObjectivePosition::showHealth)
        .method("showDialog", &ObjectivePosition::showDialog)
        .method("showDialog2", &ObjectivePosition::showDialog2)
        .method("showCostumeShop", &ObjectivePosition::showCostumeShop)
        .method("showPowerShop", &ObjectivePosition::showPowerShop);
}

void ObjectivePosition::onStart() {
    gpm = scene().findOne<GamePlayManager>();
    // The controller is looked up before this return because the health refill and the shops need
    // it too, although they leave the arrow alone.
    if (compareTag("health") || compareTag("shirt") || compareTag("power")) return;
    const GamePlayManager* g = gpm.get();
    if (!g || !g->arrow) return;
    if (auto* look = g->arrow->getComponent<MyLookAt>()) look->target = Handle<Object>(object());
    // An arrow that came close to its last target has deactivated itself and runs no frame hook,
    // so a new target alone would not bring it back.
    g->arrow->setActive(true);
}

void ObjectivePosition::onCollisionEnter(const Collision& c) {
    if (!compareTag("Vehicle") || !c.object) return;
    // Either row counts, never both: one collision is one ram.
    if (c.object->compareTag("Player") ||
        (c.object->compareTag("Vehicle") && GameConstants::activeLevel == kRamAnyCarLevel))
        ramHit();
}

void ObjectivePosition::ramHit() {
    // The test comes before the increment: rams one to five raise the count from 0 to 5, and the
    // sixth finds 5 and wrecks the car. The reset matters because the wreck stays active for five
    // more seconds, so further rams start again from zero.
    if (hitCount == kRamsToWreck) {
        setActive(explosion, true);
        hitCount = 0;
        invoke(&ObjectivePosition::destroyCar, kWreckHideDelay);
        ++GameConstants::carDestructionCount;
    } else {
        ++hitCount;
    }
}

void ObjectivePosition::destroyCar() {
    object().setActive(false);
}

void ObjectivePosition::onTriggerEnter(Collider& other) {
    const Object& o = other.object();
    if (compareTag("ways")) {
        // Assigned, not added: entering again leaves the count at 2. This branch stands before the
        // Player test because vehicles count here as well.
        if (o.compareTag("Vehicle") || o.compareTag("Player")) GameConstants::enemyDeadCount = kWaysKills;
        return;
    }
    if (!o.compareTag("Player")) return;
    if (compareTag("next")) {
        // The marker outlives its firing by the destroy delay, so the flag keeps a second entry in
        // that time from repeating the step.
        if (!oneTimeCheck) pickUp();
    } else if (compareTag("end")) {
        if (!oneTimeCheck) dropOff();
    } else if (compareTag("health")) {
        healthPickUp();
    } else if (!GameConstants::isMissionStarted) {
        if (compareTag("shirt"))
            showDialog();
        else if (compareTag("power"))
            showDialog2();
    }
}

void ObjectivePosition::onTriggerExit(Collider& other) {
    // Not tied to isMissionStarted, unlike the opening, so a question opened before a mission
    // began still closes when the hero leaves.
    if ((compareTag("shirt") || compareTag("power")) && other.object().compareTag("Player"))
        setActive(explosion, false);
}

void ObjectivePosition::pickUp() {
    oneTimeCheck = true;
    setActive(explosion, true);
    if (GamePlayManager* g = gpm.get()) {
        // hitCount is an index here, so the pick-up and drop-off markers of one rescue must carry
        // the same number to show and hide the same civilian.
        g->toggleInjuredCivilian(hitCount, true);
        if (DialogScript* d = g->dialogScript.get()) d->showMission("Now Drop Civilian to Hospital!");
    }
    object().destroy(kPickUpDestroyDelay);
}

void ObjectivePosition::dropOff() {
    oneTimeCheck = true;
    if (GamePlayManager* g = gpm.get()) {
        g->toggleInjuredCivilian(hitCount, false);
        g->LevelComplete();
    }
    object().destroy(kDropOffDestroyDelay);
}

void ObjectivePosition::healthPickUp() {
    const GamePlayManager* g = gpm.get();
    HeroController* hero = g && g->player ? g->player->getComponent<HeroController>() : nullptr;
    if (!hero || hero->health >= hero->maxHealth) return;  // a full hero leaves it for later
    hero->health = hero->maxHealth;
    // The object is inactive while it waits, so its return depends on this timer still firing
    // then.
    invoke(&ObjectivePosition::showHealth, kHealthBackDelay);
    object().setActive(false);
}

void ObjectivePosition::showHealth() {
    object().setActive(true);
}

void ObjectivePosition::showDialog() {
    if (Text* t = dialogTxt.get()) t->text = "Do You Want to Enter Hero Costume Shop?";
    setActive(explosion, true);
}

void ObjectivePosition::showDialog2() {
    if (Text* t = dialogTxt.get()) t->text = "Do You Want to Enter Hero Power Shop?";
    setActive(explosion, true);
}

void ObjectivePosition::openShop(size_t panel) {
    if (const GamePlayManager* g = gpm.get()) {
        setActive(g->mainCanvas, false);
        // Canvas 0 is shown for either shop, with the chosen panel on top of it. An index past the
        // end of the list shows canvas 0 alone.
        if (!g->storeCanvas.empty()) setActive(g->storeCanvas[0], true);
        if (panel < g->storeCanvas.size()) setActive(g->storeCanvas[panel], true);
        setActive(g->mainCam, false);
        setActive(g->storeCam, true);
    }
    setActive(explosion, false);
}

void ObjectivePosition::showCostumeShop() {
    openShop(1);
}
void ObjectivePosition::showPowerShop() {
    openShop(2);
}

}  // namespace sky
