#pragma once
// Minimap: the city from above around the hero, north up, on a gameplay canvas: the picture of the roads
// (a sprite drawn for the whole city), the hero as a dot with a cone the way he faces, every enabled
// MapMark of the scene inside the shown square, and the objective as a pin, held at the edge when it lies
// outside so the player still sees which way to go.
//
//   map         the city picture's sprite; it covers `mapSize` metres around `mapCentre` (world x, z)
//   range       metres shown across the widget; the shown square slides inside the picture at its edges
//   follow      what sits at the centre (the hero); without it the whole picture is shown
//   objective   where the pin goes (the game points it at the current objective); none: no pin
//   heroColor, objectiveSprite   how the hero and the pin look
#include <string>

#include "platform/engine/ui/Widget.h"

namespace sky {

class Minimap : public Widget {
    SKY_COMPONENT(Minimap, Widget)
  public:
    std::string map = "Minimap";
    Vec2 mapCentre{0, 0};
    float mapSize = 600;
    float range = 200;
    Handle<Object> follow;
    Handle<Object> objective;
    Vec4 color{1, 1, 1, 1};
    Vec4 heroColor{0.3f, 0.8f, 1, 1};
    std::string objectiveSprite = "MapMission";
    float objectiveSize = 44;

    static void reflect(Reflector<Minimap>& r);

    // The world square shown (x, z of its lower left corner and its size) and where a world point lands
    // in a widget rectangle `r`; `inside` says whether it is within it.
    Rect shown() const;
    Vec2 toCanvas(Vec3 world, const Rect& r, bool* inside = nullptr) const;

    void paint(Painter& p, const Rect& r, float tint) const override;
};

}  // namespace sky
