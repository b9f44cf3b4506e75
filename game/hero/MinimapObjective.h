#pragma once
// MinimapObjective: puts the minimap's pin where the objective arrow points, whoever set the arrow (jobs,
// story objectives, enemies) and whether or not the arrow is shown just now (it hides near its target).
//
//   arrow     the objective arrow's MyLookAt
//   minimap   the gameplay screen's minimap
#include "game/hero/MyLookAt.h"
#include "platform/kits/vehicles/Minimap.h"

namespace sky {

class MinimapObjective : public Component {
    SKY_COMPONENT(MinimapObjective, Component)
  public:
    Handle<MyLookAt> arrow;
    Handle<Minimap> minimap;

    static void reflect(Reflector<MinimapObjective>& r) {
        r.field("arrow", &MinimapObjective::arrow).field("minimap", &MinimapObjective::minimap);
    }

    void onLateFrame() override {
        const MyLookAt* a = arrow.get();
        if (Minimap* m = minimap.get()) m->objective = a ? a->target : Handle<Object>{};
    }
};

}  // namespace sky
