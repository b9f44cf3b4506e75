/*
 * Keeps the main colour in its own member and other colours in a short list searched by name.
 * Texture names become slot numbers when set, so drawing code reads integers instead of looking
 * names up.
 */
#include "platform/engine/render3d/Material.h"

#include "platform/engine/render3d/Materials.h"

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

void Material::setTexture(std::string texture, std::string top, Vec2 tile) {
    texture_ = std::move(texture);
    topTexture_ = std::move(top);
    // Negative tiles become 0, which stretches the image.
    tile_ = glm::max(tile, Vec2(0));
    textureSlot_ = texture_.empty() ? -1 : Materials::textureSlot(texture_);
    // Without a top texture, upward faces take the side texture's slot, although topTexture()
    // stays empty.
    topSlot_ = topTexture_.empty() ? textureSlot_ : Materials::textureSlot(topTexture_);
}

}  // namespace sky
