#pragma once
// Material: how a renderer's surface looks: a name and named colours, the main one "_Color". Renderers
// hold materials through shared references, so one material can dress many renderers; a renderer's
// material() gives it a copy of its own first (see Renderer), which is how one object is tinted alone.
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

  private:
    std::string name_ = "Default";
    Vec4 color_{1, 1, 1, 1};
    std::vector<std::pair<std::string, Vec4>> colors_;  // besides "_Color"; materials have a handful
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace sky
