/*
 * Converts the target's forward and right axes into two signed angles, which drive the ladder, the
 * bar and the labels. The two graphics follow the exact angles every frame, while the text is
 * rebuilt only when a truncated value differs from the one last shown.
 */
#include "game/hero/GyroscopeViewController.h"

#include <cmath>
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace sky {

void GyroscopeViewController::reflect(Reflector<GyroscopeViewController>& r) {
    r.field("TargetPlayer", &GyroscopeViewController::TargetPlayer)
        .field("VerticalAngle", &GyroscopeViewController::VerticalAngle)
        .field("HorisontalAngle", &GyroscopeViewController::HorisontalAngle)
        .field("Vertical", &GyroscopeViewController::Vertical)
        .field("Horisontal", &GyroscopeViewController::Horisontal);
}

namespace {
int truncated(float degrees) {
    // Towards zero, and a NaN or an absurd angle reads 0 rather than overflowing.
    return std::isfinite(degrees) && std::fabs(degrees) < 1e6f ? static_cast<int>(degrees) : 0;
}
}  // namespace

std::string GyroscopeViewController::angleLabel(float degrees) {
    return std::to_string(truncated(degrees)) + "*";
}

void GyroscopeViewController::onFrame() {
    const Object* t = TargetPlayer.get();
    if (!t) return;
    const Vec3 up(0, 1, 0);
    // A level axis is 90 degrees from up and gives 0. With the nose 30 degrees down the angle is
    // 120, so pitch is 30 and the ladder sits at y = 45.
    const float pitch = angleBetween(up, t->forward()) - 90;
    const float roll = angleBetween(up, t->right()) - 90;

    if (RectTransform* v = Vertical.get()) {
        // The ladder takes its x from the bar, so the two stay lined up; without a bar it keeps
        // its own.
        const Vec2 along = Horisontal ? Horisontal->anchoredPosition : v->anchoredPosition;
        v->anchoredPosition = Vec2(along.x, pitch * 1.5f);
    }
    if (RectTransform* h = Horisontal.get()) h->object().setLocalRotation(angleAxis(-roll, Vec3(0, 0, 1)));

    // Labels change only when the whole degrees do: no string is built in a steady frame.
    const int p = truncated(pitch), q = truncated(roll);
    // The stored values start at 0, so without labelled_ a target that starts level would never
    // get its first labels.
    if (labelled_ && p == shownPitch_ && q == shownRoll_) return;
    labelled_ = true;
    shownPitch_ = p;
    shownRoll_ = q;
    if (Text* a = VerticalAngle.get()) a->text = angleLabel(pitch);
    if (Text* a = HorisontalAngle.get()) a->text = angleLabel(roll);
}

SKY_REGISTER(GyroscopeViewController)

}  // namespace sky
