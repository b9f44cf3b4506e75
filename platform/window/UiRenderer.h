#pragma once
// UiRenderer: draws a scene's canvases with Dear ImGui (the background draw list, under the overlays). The
// engine's UiSystem walks the canvases and dialogs in order and each widget paints itself through this
// painter, which maps canvas units (origin bottom left) to window pixels (origin top left). Sprites are
// drawn from the SpriteSheet, frames with their borders kept (nine pieces); text wraps between words, and
// a word wider than its rectangle shrinks the text until it fits rather than breaking.
#include <string_view>
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/ui/Painter.h"
#include "platform/window/SpriteSheet.h"

struct ImDrawList;
struct ImFont;

namespace sky {

class Scene;

class UiRenderer : public Painter {
  public:
    UiRenderer() { drawn_.reserve(kKept); }
    void setFont(ImFont* font) { font_ = font; }
    SpriteSheet& sprites() { return sprites_; }
    // The sprites the last draw() put on screen, in order (the first kKept), for tests of the picture.
    struct Drawn {
        std::string_view sprite;  // the widget's own string: read it before the scene changes
        int x, y, w, h;           // window pixels, top left
        Vec4 colour;
    };
    static constexpr size_t kKept = 256;
    const std::vector<Drawn>& drawn() const { return drawn_; }
    void draw(Scene& scene, Vec2 screen);

    void rect(const Rect& r, Vec4 colour, float rounding) override;
    void fan(Vec2 centre, float radius, float from, float sweep, Vec4 colour) override;
    void circle(Vec2 centre, float radius, Vec4 colour, float width) override;
    void text(const Rect& r, std::string_view text, float size, Vec4 colour, int align) override;
    void image(const Rect& r, std::string_view sprite, Vec4 colour, const Rect& part) override;
    void beginCanvas(const Canvas& c, Vec2 screen) override;
    void dim(Vec4 colour) override;

  private:
    Vec2 px(Vec2 canvasPoint) const;

    SpriteSheet sprites_;
    std::vector<Drawn> drawn_;  // reserved once for kKept; a frame never grows it
    ImFont* font_ = nullptr;
    ImDrawList* dl_ = nullptr;
    const Canvas* canvas_ = nullptr;
    Vec2 screen_{0, 0};
    float scale_ = 1.f;
};

}  // namespace sky
