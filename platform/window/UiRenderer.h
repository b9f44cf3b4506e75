#pragma once
// UiRenderer: draws a scene's canvases with Dear ImGui (the background draw list, under the overlays). The
// engine's UiSystem walks the canvases and dialogs in order and each widget paints itself through this
// painter, which maps canvas units (origin bottom left) to window pixels (origin top left).
#include "platform/engine/core/Types.h"
#include "platform/engine/ui/Painter.h"

struct ImDrawList;
struct ImFont;

namespace sky {

class Scene;

class UiRenderer : public Painter {
  public:
    void setFont(ImFont* font) { font_ = font; }
    void draw(Scene& scene, Vec2 screen);

    void rect(const Rect& r, Vec4 colour, float rounding) override;
    void fan(Vec2 centre, float radius, float from, float sweep, Vec4 colour) override;
    void circle(Vec2 centre, float radius, Vec4 colour, float width) override;
    void text(const Rect& r, std::string_view text, float size, Vec4 colour, int align) override;
    void beginCanvas(const Canvas& c, Vec2 screen) override;
    void dim(Vec4 colour) override;

  private:
    Vec2 px(Vec2 canvasPoint) const;

    ImFont* font_ = nullptr;
    ImDrawList* dl_ = nullptr;
    const Canvas* canvas_ = nullptr;
    Vec2 screen_{0, 0};
    float scale_ = 1.f;
};

}  // namespace sky
