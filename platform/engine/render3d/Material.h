#pragma once
// Material: how a renderer's surface looks: a name and named colours, the main one "_Color". Renderers
// hold materials through shared references, so one material can dress many renderers; a renderer's
// material() gives it a copy of its own first (see Renderer), which is how one object is tinted alone.
//
// A material may wear a texture (an image in the scenes folder's textures/, by name) tinted by its colour
// where the image's alpha is 1 and left as painted where it is 0 (a facade's windows keep their glass on
// any wall colour), and another texture on faces that look up (roofs). `tile` is the metres one repeat
// covers across and along a face; 0 across stretches the image once over the face's narrower side (a
// road's lanes across its width), 0 along too stretches it over the whole face (a crossing).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/Types.h"

namespace sky {

class Material {
  public:
    static constexpr std::string_view kMainColor = "_Color";

    Material() = default;
    explicit Material(std::string name, Vec4 color = Vec4(1)) : name_(std::move(name)), color_(color) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    Vec4 color() const { return color_; }  // "_Color"
    void setColor(Vec4 c) { color_ = c; }
    // Any named colour; reading one the material lacks gives transparent black.
    Vec4 color(std::string_view property) const;
    void setColor(std::string_view property, Vec4 c);
    bool hasColor(std::string_view property) const;

    const std::string& texture() const { return texture_; }
    const std::string& topTexture() const { return topTexture_; }
    Vec2 tile() const { return tile_; }
    // Empty names wear none; the slots are Materials' numbers of the textures, -1 for none.
    void setTexture(std::string texture, std::string top = {}, Vec2 tile = Vec2(1));
    int textureSlot() const { return textureSlot_; }
    int topTextureSlot() const { return topSlot_; }

  private:
    std::string name_ = "Default";
    Vec4 color_{1, 1, 1, 1};
    std::vector<std::pair<std::string, Vec4>> colors_;  // besides "_Color"; materials have a handful
    std::string texture_, topTexture_;
    Vec2 tile_{1, 1};
    int textureSlot_ = -1, topSlot_ = -1;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace sky
