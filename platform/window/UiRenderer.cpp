#include "platform/window/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/input/Controls.h"

namespace sky {

namespace {

ImU32 colour(Vec4 c, float alphaScale = 1.f) {
    auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(ch(c.x), ch(c.y), ch(c.z), ch(c.w * alphaScale));
}

// Canvas units (bottom-left origin) to window pixels (top-left origin).
struct Mapping {
    const Canvas& canvas;
    Vec2 screen;
    ImVec2 px(Vec2 p) const {
        const Vec2 s = canvas.canvasToScreen(p, screen);
        return ImVec2(s.x, s.y);
    }
};

void drawImage(const Image& img, const Rect& r, const Mapping& m, ImDrawList& dl, float dim) {
    if (img.color.w <= 0.f) return;
    const ImU32 col = colour(img.color * Vec4(dim, dim, dim, 1));
    const float f = img.fillAmount();
    Rect part = r;
    switch (img.fillMethod) {
        case Image::Horizontal:
            part.size.x *= f;
            if (img.fillOrigin == 1) part.min.x = r.max().x - part.size.x;
            break;
        case Image::Vertical:
            part.size.y *= f;
            if (img.fillOrigin == 1) part.min.y = r.max().y - part.size.y;
            break;
        case Image::Radial: {
            if (f <= 0.f) return;
            const Vec2 c = r.centre();
            const float rad = std::min(r.size.x, r.size.y) * 0.5f;
            // Start angle by origin (bottom, right, top, left), measured in canvas space (y up).
            const float start[4] = {-1.5707963f, 0.f, 1.5707963f, 3.1415926f};
            const float a0 = start[std::clamp(img.fillOrigin, 0, 3)];
            const float sweep = 6.2831853f * f * (img.fillClockwise ? -1.f : 1.f);
            const int segs = std::max(3, static_cast<int>(48 * f));
            dl.PathLineTo(m.px(c));
            for (int i = 0; i <= segs; ++i) {
                const float a = a0 + sweep * i / segs;
                dl.PathLineTo(m.px(c + Vec2(std::cos(a), std::sin(a)) * rad));
            }
            dl.PathFillConvex(col);
            if (f > 0.5f) {  // a convex fan cannot hold more than half a turn; fill the rest as its own fan
                dl.PathLineTo(m.px(c));
                for (int i = segs / 2; i <= segs; ++i) {
                    const float a = a0 + sweep * i / segs;
                    dl.PathLineTo(m.px(c + Vec2(std::cos(a), std::sin(a)) * rad));
                }
                dl.PathFillConvex(col);
            }
            return;
        }
        default:
            break;
    }
    if (part.size.x <= 0 || part.size.y <= 0) return;
    dl.AddRectFilled(m.px({part.min.x, part.max().y}), m.px({part.max().x, part.min.y}), col, 4.f);
}

void drawText(const Text& t, const Rect& r, const Mapping& m, ImDrawList& dl, ImFont* font, float scale) {
    if (t.text.empty() || t.color.w <= 0.f) return;
    const float size = std::max(1.f, t.fontSize * scale);
    ImFont* f = font ? font : ImGui::GetFont();
    const ImVec2 tl = m.px({r.min.x, r.max().y}), br = m.px({r.max().x, r.min.y});
    const float width = std::max(br.x - tl.x, 1.f);
    const char* begin = t.text.c_str();
    const char* end = begin + t.text.size();
    const ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, width, begin, end);
    const int a = (t.alignment >= 0 && t.alignment <= 8) ? t.alignment : 0;
    const int col = a % 3, row = a / 3;
    ImVec2 pos{tl.x + (width - ts.x) * 0.5f * col, tl.y + (br.y - tl.y - ts.y) * 0.5f * row};
    dl.AddText(f, size, pos, colour(t.color), begin, end, width);
}

void drawSlider(const Slider& s, const Rect& r, const Mapping& m, ImDrawList& dl, float dim) {
    const float t = s.normalizedValue();
    dl.AddRectFilled(m.px({r.min.x, r.max().y}), m.px({r.max().x, r.min.y}),
                     colour(Vec4(0.15f, 0.15f, 0.2f, 0.8f)), 4.f);
    Rect fill = r;
    Vec2 handle = r.centre();
    switch (s.direction) {
        case Slider::RightToLeft:
            fill.size.x *= t, fill.min.x = r.max().x - fill.size.x, handle.x = fill.min.x;
            break;
        case Slider::BottomToTop:
            fill.size.y *= t, handle.y = fill.max().y;
            break;
        case Slider::TopToBottom:
            fill.size.y *= t, fill.min.y = r.max().y - fill.size.y, handle.y = fill.min.y;
            break;
        default:
            fill.size.x *= t, handle.x = fill.max().x;
            break;
    }
    dl.AddRectFilled(m.px({fill.min.x, fill.max().y}), m.px({fill.max().x, fill.min.y}),
                     colour(Vec4(0.3f * dim, 0.6f * dim, 1.f * dim, 0.9f)), 4.f);
    const float hr = std::min(r.size.x, r.size.y) * 0.6f;
    const ImVec2 a = m.px(handle), b = m.px(handle + Vec2(hr, 0));
    dl.AddCircleFilled(a, std::fabs(b.x - a.x), colour(Vec4(dim, dim, dim, 1)));
}

void drawJoystick(const Joystick& j, const Rect& r, const Mapping& m, ImDrawList& dl) {
    const Vec2 c = r.centre();
    const ImVec2 pc = m.px(c);
    const float ring = std::fabs(m.px(c + Vec2(std::min(r.size.x, r.size.y) * 0.5f, 0)).x - pc.x);
    dl.AddCircle(pc, ring, IM_COL32(255, 255, 255, 140), 48, 3.f);
    const float knob = ring * 0.4f;
    dl.AddCircleFilled(m.px(c + j.handleOffset()), knob, IM_COL32(255, 255, 255, j.dragging() ? 220 : 150),
                       32);
}

}  // namespace

void UiRenderer::gatherFrom(const Object& o) {
    if (!o.activeSelf()) return;
    if (const Canvas* c = o.getComponent<Canvas>(); c && c->enabled()) {
        canvases_.push_back(c);
        return;  // a canvas inside it belongs to it
    }
    for (const Object* ch : o.children()) gatherFrom(*ch);
}

void UiRenderer::gather(const Scene& scene) {
    canvases_.clear();
    for (const Object* root : scene.roots()) gatherFrom(*root);
    // Stable by hand: std::stable_sort takes a heap buffer every frame, and there are only a few canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j]->sortOrder < canvases_[j - 1]->sortOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
}

void UiRenderer::draw(const Scene& scene, Vec2 screen) {
    gather(scene);
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (const Canvas* c : canvases_)
        for (const Object* ch : c->object().children()) drawObject(*ch, *c, screen, dl);
}

void UiRenderer::drawObject(const Object& o, const Canvas& canvas, Vec2 screen, ImDrawList& dl) {
    if (!o.activeSelf()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>(); rt && rt->enabled()) {
        const Rect r = rt->canvasRect(canvas.sizeFor(screen));
        const Mapping m{canvas, screen};
        const Button* btn = o.getComponent<Button>();
        const bool greyed = btn && btn->enabled() && !btn->interactable;
        const float dim = greyed ? 0.45f : (btn && btn->pressed() ? 0.8f : 1.f);
        if (const Image* img = o.getComponent<Image>(); img && img->enabled()) drawImage(*img, r, m, dl, dim);
        if (const Slider* s = o.getComponent<Slider>(); s && s->enabled())
            drawSlider(*s, r, m, dl, s->interactable ? 1.f : 0.5f);
        if (const Joystick* j = o.getComponent<Joystick>(); j && j->enabled()) drawJoystick(*j, r, m, dl);
        if (const Text* t = o.getComponent<Text>(); t && t->enabled())
            drawText(*t, r, m, dl, font_, canvas.scaleFor(screen));
    }
    for (const Object* ch : o.children()) drawObject(*ch, canvas, screen, dl);
}

bool UiRenderer::hitTest(const Scene& scene, Vec2 pixel, Vec2 screen, Hit& out) {
    gather(scene);
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        const Canvas& c = **it;
        const Vec2 pos = c.screenToCanvas(pixel, screen);
        bool any = false;
        for (const Object* ch : c.object().children()) hitObject(*ch, c, pos, c.sizeFor(screen), out, any);
        if (any) {
            out.canvas = &c;
            out.canvasPos = pos;
            return true;
        }
    }
    return false;
}

void UiRenderer::hitObject(const Object& o, const Canvas& canvas, Vec2 pos, Vec2 canvasSize, Hit& out,
                           bool& any) {
    if (!o.activeSelf()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>(); rt && rt->enabled()) {
        if (rt->canvasRect(canvasSize).contains(pos)) {
            Component* widget = nullptr;
            if (auto* b = o.getComponent<Button>(); b && b->enabled()) widget = b;
            if (auto* j = o.getComponent<Joystick>(); j && j->enabled()) widget = j;
            if (auto* v = o.getComponent<VirtualButton>(); v && v->enabled()) widget = v;
            if (auto* s = o.getComponent<Slider>(); s && s->enabled()) widget = s;
            const Image* img = o.getComponent<Image>();
            if (widget || (img && img->enabled() && img->raycastTarget && img->color.w > 0.f)) {
                out.widget = widget;  // later in the hierarchy is on top
                any = true;
            }
        }
    }
    for (const Object* ch : o.children()) hitObject(*ch, canvas, pos, canvasSize, out, any);
}

bool UiRenderer::screenRect(const Object& o, Vec2 screen, Vec2& topLeft, Vec2& bottomRight) {
    const RectTransform* rt = o.getComponent<RectTransform>();
    const Canvas* canvas = o.getComponentInParent<Canvas>();
    if (!rt || !canvas) return false;
    const Rect r = rt->canvasRect(canvas->sizeFor(screen));
    topLeft = canvas->canvasToScreen({r.min.x, r.max().y}, screen);
    bottomRight = canvas->canvasToScreen({r.max().x, r.min.y}, screen);
    return true;
}

}  // namespace sky
