#pragma once
// LoadPlayer: dresses a hero model in the chosen costume (GameConstants::activeCharacter) when it first
// becomes active, either by swapping one material slot of its own skinned mesh, or by showing one of four
// costume parts. The gameplay shop calls loadMaterial again when it closes.
//
//   firstSkin..fifthSkin   material names for costumes 1..5
//   MaterialLayerNumber    the slot replaced (the list grows to reach it)
//   firstObj..fourthObj    costume parts; costume k>1 shows part k and hides the others
//   isMaterial             dress by material (true) or by parts
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class LoadPlayer : public Component {
    SKY_COMPONENT(LoadPlayer, Component)
  public:
    std::string firstSkin, secondSkin, thirdSkin, fourthSkin, fifthSkin;
    int MaterialLayerNumber = 0;
    Handle<Object> firstObj, secondObj, thirdSObj, fourthObj;
    bool isMaterial = true;

    static void reflect(Reflector<LoadPlayer>& r);

    void onStart() override;

    void loadMaterial();
    void loadObject();
};

}  // namespace sky
