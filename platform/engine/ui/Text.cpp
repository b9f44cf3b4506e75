#include "platform/engine/ui/Text.h"

namespace sky {

void Text::paint(Painter& p, const Rect& r, float) const {
    // Labels keep full strength on a greyed button: they say what it is.
    if (text.empty() || color.w <= 0.f) return;
    p.text(r, text, static_cast<float>(fontSize), color, alignment);
}

SKY_REGISTER(Text)

}  // namespace sky
