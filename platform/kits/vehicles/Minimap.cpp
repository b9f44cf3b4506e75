/*
 * Paints a square window of a larger city picture and whatever lies in it. shown() picks the
 * window in world x and z, toCanvas() maps world points through it into the widget's rectangle,
 * and paint() uses both, so picture and symbols line up. Painting runs from back to front:
 * picture, frame, marks, objective, then the followed object on top.
 */
#include "platform/kits/vehicles/Minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/vehicles/MapMark.h"

namespace sky {

void Minimap::reflect(Reflector<Minimap>& r) {
    r.field("map", &Minimap::map)
        .field("mapCentre", &Minimap::mapCentre)
        .field("mapSize", &Minimap::mapSize)
        .field("range", &Minimap::range)
        .field("follow", &Minimap::follow)
        .field("objective", &Minimap::objective)
        .field("color", &Minimap::color)
        .field("heroColor", &Minimap::heroColor)
        .field("objectiveSprite", &Minimap::objectiveSprite)
        .field("objectiveSize", &Minimap::objectiveSize);
}

Rect Minimap::shown() const {
    // At least 1, so the divisions by the window's size here and in paint() never meet zero.
    const float whole = std::max(mapSize, 1.f);
    const Vec2 lo = mapCentre - Vec2(whole * 0.5f);
    const Object* f = follow.get();
    const float size = f ? std::clamp(range, 1.f, whole) : whole;
    if (!f) return {lo, {size, size}};
    const Vec3 at = f->position();
    // Centred on the hero, but never past the picture's edge: near the city's rim he moves off centre.
    Vec2 min{at.x - size * 0.5f, at.z - size * 0.5f};
    // With mapSize 600 around 0 and range 200, the corner stays within -300 to 100: a hero at x
    // 280 asks for 180, gets 100, and the window spans 100 to 300. A position that is not finite
    // falls back to the picture's corner.
    min.x = std::clamp(std::isfinite(min.x) ? min.x : lo.x, lo.x, lo.x + whole - size);
    min.y = std::clamp(std::isfinite(min.y) ? min.y : lo.y, lo.y, lo.y + whole - size);
    return {min, {size, size}};
}

// The result is not clamped: a point outside the window lands outside r, and the caller decides
// whether to drop it or hold it at the edge.
Vec2 Minimap::toCanvas(Vec3 world, const Rect& r, bool* inside) const {
    const Rect s = shown();
    const Vec2 t{(world.x - s.min.x) / s.size.x, (world.z - s.min.y) / s.size.y};
    if (inside) *inside = t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1;
    return r.min + t * r.size;
}

void Minimap::paint(Painter& p, const Rect& r, float tint) const {
    if (color.w <= 0.f) return;
    const Vec4 shade{tint, tint, tint, 1};
    const Rect s = shown();
    const float whole = std::max(mapSize, 1.f);
    const Vec2 lo = mapCentre - Vec2(whole * 0.5f);
    // The source rectangle is in fractions of the picture: a 200 wide window starting at -100 in a
    // 600 picture around 0 starts at 1/3 and is 1/3 wide.
    p.image(r, map, color * shade, Rect{(s.min - lo) / whole, s.size / whole});
    // A frame, so the square reads as a map and not a hole in the screen.
    const float b = 4;
    const Vec4 frame{0.92f, 0.92f, 0.95f, color.w};
    p.rect({r.min, {r.size.x, b}}, frame, 0);
    p.rect({{r.min.x, r.max().y - b}, {r.size.x, b}}, frame, 0);
    p.rect({r.min, {b, r.size.y}}, frame, 0);
    p.rect({{r.max().x - b, r.min.y}, {b, r.size.y}}, frame, 0);

    for (const Handle<MapMark>& h : MapMark::enabledList().items()) {
        const MapMark* m = h.get();
        // The list spans all scenes, so marks of other scenes are skipped here.
        if (!m || &m->scene() != &scene()) continue;
        bool inside = false;
        const Vec2 at = toCanvas(m->object().position(), r, &inside);
        if (!inside) continue;
        // Pins stand on their point.
        p.image(Rect{{at.x - m->size * 0.5f, at.y}, {m->size, m->size}}, m->sprite, m->color * shade,
                Rect{{0, 0}, {1, 1}});
    }

    if (const Object* o = objective.get()) {
        Vec2 at = toCanvas(o->position(), r);
        const float half = objectiveSize * 0.5f;
        // The pin is drawn centred on at.x and extends from at.y by its size, hence half a pin of
        // margin at both sides but a whole one at the far end of y.
        at.x = std::clamp(at.x, r.min.x + half, r.max().x - half);
        at.y = std::clamp(at.y, r.min.y, r.max().y - objectiveSize);
        p.image(Rect{{at.x - half, at.y}, {objectiveSize, objectiveSize}}, objectiveSprite, shade,
                Rect{{0, 0}, {1, 1}});
    }

    if (const Object* f = follow.get()) {
        Vec2 at = toCanvas(f->position(), r);
        at = glm::clamp(at, r.min, r.max());  // out of the city: at the rim, not off the map
        const Vec3 fwd = f->forward();
        const float unit = std::min(r.size.x, r.size.y);
        // Facing straight up or down gives no heading on the map, so the cone is left out.
        // Otherwise it starts 0.45 radians before the heading and sweeps 0.9, which centres it.
        if (fwd.x != 0 || fwd.z != 0) {
            const float a = std::atan2(fwd.z, fwd.x);
            p.fan(at, unit * 0.1f, a - 0.45f, 0.9f, Vec4(heroColor.x, heroColor.y, heroColor.z, 0.45f));
        }
        p.circle(at, unit * 0.03f, Vec4(0.05f, 0.05f, 0.1f, 1));
        p.circle(at, unit * 0.022f, heroColor * shade);
    }
}

SKY_REGISTER(Minimap)

}  // namespace sky
