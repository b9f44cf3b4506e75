#include "platform/engine/render3d/Material.h"

namespace sky {

Vec4 Material::color(std::string_view property) const {
    if (property == kMainColor) return color_;
    for (const auto& [n, c] : colors_)
        if (n == property) return c;
    return Vec4(0);
}

void Material::setColor(std::string_view property, Vec4 c) {
    if (property == kMainColor) {
        color_ = c;
        return;
    }
    for (auto& [n, v] : colors_)
        if (n == property) {
            v = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

bool Material::hasColor(std::string_view property) const {
    if (property == kMainColor) return true;
    for (const auto& [n, c] : colors_)
        if (n == property) return true;
    return false;
}

}  // namespace sky
