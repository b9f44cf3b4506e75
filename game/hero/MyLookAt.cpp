/*
 * Runs the objective arrow once per late frame: measure the distance, then either hide the object
 * or turn it and refresh its label. Whoever reactivates the object starts the cycle again.
 */
#include "game/hero/MyLookAt.h"

#include "platform/engine/core/Math.h"
#include "platform/engine/ui/Text.h"

namespace sky {

void MyLookAt::reflect(Reflector<MyLookAt>& r) {
    r.field("target", &MyLookAt::target)
        .field("distance", &MyLookAt::distance)
        .field("distTxt", &MyLookAt::distTxt)
        .field("isCS", &MyLookAt::isCS);
}

std::string MyLookAt::label(float d) {
    return "Targets: " + std::to_string(roundToInt(d)) + " M";
}

void MyLookAt::onLateFrame() {
    const Object* t = target.get();
    if (!t) return;
    const Vec3 to = t->position();
    distance = sky::distance(object().position(), to);
    if (distance <= kHideDistance) {
        object().setActive(false);
        return;
    }
    object().lookAt(to, Vec3(0, 1, 0));
    Text* txt = distTxt.get();
    // shown_ starts at -1, which no distance rounds to, so the first label is written. Later 41.6
    // and 42.3 both give 42 and leave the text alone.
    const int metres = roundToInt(distance);
    // A new string only when the metres change: a steady frame builds none.
    if (txt && metres != shown_) {
        txt->text = label(distance);
        shown_ = metres;
    }
}

SKY_REGISTER(MyLookAt)

}  // namespace sky
