/*
 * Applies the chosen costume to the object it sits on, with isMaterial picking one of two ways at
 * start. Both read GameConstants::activeCharacter at the moment of the call, so the choice must be
 * set beforehand, and a later change shows only after another call. Values without a matching skin
 * or part leave the model as it is.
 */
#include "game/menus/LoadPlayer.h"

#include "game/state/GameConstants.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"

namespace sky {

SKY_REGISTER(LoadPlayer)

void LoadPlayer::reflect(Reflector<LoadPlayer>& r) {
    r.field("firstSkin", &LoadPlayer::firstSkin)
        .field("secondSkin", &LoadPlayer::secondSkin)
        .field("thirdSkin", &LoadPlayer::thirdSkin)
        .field("fourthSkin", &LoadPlayer::fourthSkin)
        .field("fifthSkin", &LoadPlayer::fifthSkin)
        .field("MaterialLayerNumber", &LoadPlayer::MaterialLayerNumber)
        .field("firstObj", &LoadPlayer::firstObj)
        .field("secondObj", &LoadPlayer::secondObj)
        .field("thirdSObj", &LoadPlayer::thirdSObj)
        .field("fourthObj", &LoadPlayer::fourthObj)
        .field("isMaterial", &LoadPlayer::isMaterial)
        .method("loadMaterial", &LoadPlayer::loadMaterial)
        .method("loadObject", &LoadPlayer::loadObject);
}

void LoadPlayer::onStart() {
    if (isMaterial)
        loadMaterial();
    else
        loadObject();
}

void LoadPlayer::loadMaterial() {
    // Ordered by costume number, so costume 3 reads index 2, thirdSkin. The range check below must
    // keep matching the length of this array.
    const std::string* skins[] = {&firstSkin, &secondSkin, &thirdSkin, &fourthSkin, &fifthSkin};
    const int c = GameConstants::activeCharacter;
    if (c < 1 || c > 5) {
        Log::info("def mat");
        return;
    }
    SkinnedMeshRenderer* body = object().getComponent<SkinnedMeshRenderer>();
    // The negative check has to precede the cast to size_t below, where -1 would turn into a huge
    // number.
    if (!body || MaterialLayerNumber < 0) return;
    std::vector<MaterialRef> list = body->sharedMaterials();
    // Slot 2 in a list of one entry grows it to three; the entry between holds a default
    // MaterialRef.
    if (list.size() <= static_cast<size_t>(MaterialLayerNumber)) list.resize(MaterialLayerNumber + 1);
    list[MaterialLayerNumber] = Materials::get(*skins[c - 1]);
    body->setSharedMaterials(std::move(list));
}

void LoadPlayer::loadObject() {
    const int c = GameConstants::activeCharacter;
    // Costume 1 keeps the parts as the scene set them.
    if (c == 1) return;
    if (c < 2 || c > 4) {
        Log::info("def obj");
        return;
    }
    // For costumes 2 to 4 firstObj goes off and exactly one of the other three is switched on, so
    // calling again after a new choice also hides the part shown before.
    setActive(firstObj, false);
    setActive(secondObj, c == 2);
    setActive(thirdSObj, c == 3);
    setActive(fourthObj, c == 4);
}

}  // namespace sky
