#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace sky {

void Image::setFillAmount(float f) {
    fillAmount_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f);
}

SKY_REGISTER(Image)

}  // namespace sky
