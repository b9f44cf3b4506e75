/*
 * Turns the widgets' paint calls into ImGui draw commands. draw() sets the draw list, lets
 * UiSystem call back into the shape, text and image methods, then clears the list, so those
 * methods do nothing outside a draw. beginCanvas() has to come before a canvas's widgets, because
 * it sets the canvas and scale that positions and sizes are converted with.
 */
#include "platform/window/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"

namespace sky {

namespace {

ImU32 colour32(Vec4 c) {
    // Clamps first, then rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128.
    auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(ch(c.x), ch(c.y), ch(c.z), ch(c.w));
}

ImVec2 im(Vec2 v) {
    return ImVec2(v.x, v.y);
}

}  // namespace

void UiRenderer::draw(Scene& scene, Vec2 screen) {
    UiSystem* ui = scene.findSystem<UiSystem>();
    if (!ui) return;
    dl_ = ImGui::GetBackgroundDrawList();
    screen_ = screen;
    drawn_.clear();
    ui->paint(*this, screen);
    dl_ = nullptr;
    canvas_ = nullptr;
}

// Only the canvas's address is kept, so it must stay alive until the next canvas begins or draw()
// ends.
void UiRenderer::beginCanvas(const Canvas& c, Vec2 screen) {
    canvas_ = &c;
    screen_ = screen;
    scale_ = c.scaleFor(screen);
}

// Before any canvas has begun, points are taken as window pixels already.
Vec2 UiRenderer::px(Vec2 p) const {
    return canvas_ ? canvas_->canvasToScreen(p, screen_) : p;
}

void UiRenderer::dim(Vec4 c) {
    if (dl_) dl_->AddRectFilled(ImVec2(0, 0), im(screen_), colour32(c));
}

void UiRenderer::rect(const Rect& r, Vec4 c, float rounding) {
    if (!dl_ || c.w <= 0.f) return;
    dl_->AddRectFilled(im(px({r.min.x, r.max().y})), im(px({r.max().x, r.min.y})), colour32(c), rounding);
}

void UiRenderer::fan(Vec2 centre, float radius, float from, float sweep, Vec4 c) {
    if (!dl_ || c.w <= 0.f) return;
    const ImU32 col = colour32(c);
    // A convex fan holds at most half a turn: longer sweeps are filled as two.
    const int halves = std::fabs(sweep) > 3.1415926f ? 2 : 1;
    // Each part starts again at the centre and ends where the next begins, so the two join. A full
    // turn becomes two half turns of about 24 steps each; a thin slice still gets 3.
    for (int h = 0; h < halves; ++h) {
        const float a0 = from + sweep * h / halves, part = sweep / halves;
        const int segs = std::max(3, static_cast<int>(48 * std::fabs(part) / 6.2831853f));
        dl_->PathLineTo(im(px(centre)));
        for (int i = 0; i <= segs; ++i) {
            const float a = a0 + part * i / segs;
            dl_->PathLineTo(im(px(centre + Vec2(std::cos(a), std::sin(a)) * radius)));
        }
        dl_->PathFillConvex(col);
    }
}

void UiRenderer::circle(Vec2 centre, float radius, Vec4 c, float width) {
    if (!dl_ || c.w <= 0.f) return;
    const float r = radius * scale_;
    if (width > 0.f)
        dl_->AddCircle(im(px(centre)), r, colour32(c), 48, std::max(1.f, width * scale_));
    else
        dl_->AddCircleFilled(im(px(centre)), r, colour32(c), 32);
}

void UiRenderer::text(const Rect& r, std::string_view s, float size, Vec4 c, int align) {
    if (!dl_ || s.empty() || c.w <= 0.f) return;
    float pixels = std::max(1.f, size * scale_);
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    const ImVec2 tl = im(px({r.min.x, r.max().y})), br = im(px({r.max().x, r.min.y}));
    const float width = std::max(br.x - tl.x, 1.f);
    const char* begin = s.data();
    const char* end = begin + s.size();
    // Each word is measured with wrap width 0, on a single line, so its full width can be held
    // against the rectangle's.
    pixels = Text::fitSize(s, pixels, width, [&](std::string_view word, float px) {
        return f->CalcTextSizeA(px, FLT_MAX, 0.f, word.data(), word.data() + word.size()).x;
    });
    const ImVec2 ts = f->CalcTextSizeA(pixels, FLT_MAX, width, begin, end);
    // Alignment counts along rows of three from the top left: 5 gives column 2 and row 1, so the
    // block sits at the right edge, halfway down. Values outside 0 to 8 mean top left. The text is
    // placed as one block, so its wrapped lines share a left edge.
    const int a = (align >= 0 && align <= 8) ? align : 0;
    const int col = a % 3, row = a / 3;
    const ImVec2 pos{tl.x + (width - ts.x) * 0.5f * col, tl.y + (br.y - tl.y - ts.y) * 0.5f * row};
    dl_->AddText(f, pixels, pos, colour32(c), begin, end, width);
}

void UiRenderer::image(const Rect& r, std::string_view name, Vec4 c, const Rect& part) {
    if (!dl_ || c.w <= 0.f) return;
    const SpriteSheet::Sprite* sp = sprites_.find(name);
    if (!sp) {
        rect(r, c, 4.f);
        return;
    }
    const ImTextureID tex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sp->texture));
    const ImU32 col = colour32(c);
    const ImVec2 tl = im(px({r.min.x, r.max().y})), br = im(px({r.max().x, r.min.y}));
    if (drawn_.size() < kKept)
        drawn_.push_back({name, int(tl.x), int(tl.y), int(br.x - tl.x), int(br.y - tl.y), c});
    const bool whole = part == Rect{{0, 0}, {1, 1}};
    // A partly shown picture is drawn in one piece even if it has a border. Showing the lowest
    // quarter, y from 0 to 0.25, reads picture rows 0.75 to 1.
    if (sp->border <= 0 || !whole) {
        // Picture coordinates run from the top left; the shown part's from the bottom left.
        dl_->AddImage(tex, tl, br, ImVec2(part.min.x, 1 - part.max().y), ImVec2(part.max().x, 1 - part.min.y),
                      col);
        return;
    }
    // Nine pieces: corners as drawn, edges stretched one way, the middle both ways.
    const float b = std::min({sp->border * scale_, (br.x - tl.x) * 0.5f, (br.y - tl.y) * 0.5f});
    // The corner size b is at most half of either side, so the cuts stay in order. A border of 30
    // at scale 1 in a rectangle 40 high gives b = 20: both inner cuts fall together, and the empty
    // middle row is skipped below.
    const float xs[4] = {tl.x, tl.x + b, br.x - b, br.x}, ys[4] = {tl.y, tl.y + b, br.y - b, br.y};
    const float ub = float(sp->border) / sp->width, vb = float(sp->border) / sp->height;
    const float us[4] = {0, ub, 1 - ub, 1}, vs[4] = {0, vb, 1 - vb, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                dl_->AddImage(tex, ImVec2(xs[i], ys[j]), ImVec2(xs[i + 1], ys[j + 1]), ImVec2(us[i], vs[j]),
                              ImVec2(us[i + 1], vs[j + 1]), col);
}

}  // namespace sky
