#pragma once
// MapMark: a place the minimap shows while its object is active: a city car's icon, a job's pick-up, a
// garage. The minimap reads the enabled marks of its scene from one list, so nothing walks the scene.
//
//   sprite   the picture drawn (a pin by default)
//   color    its tint
//   size     across, in canvas units
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"

namespace sky {

class MapMark : public Component {
    SKY_COMPONENT(MapMark, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    using List = Roster<MapMark, &MapMark::listSlot_>;
    static List& enabledList();  // every enabled mark on an active object, of any scene

    std::string sprite = "MapJob";
    Vec4 color{1, 1, 1, 1};
    float size = 36;

    static void reflect(Reflector<MapMark>& r) {
        r.field("sprite", &MapMark::sprite).field("color", &MapMark::color).field("size", &MapMark::size);
    }

    void onEnable() override { enabledList().add(*this); }
    void onDisable() override { enabledList().remove(*this); }
};

}  // namespace sky
