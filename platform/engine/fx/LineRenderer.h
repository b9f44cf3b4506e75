#pragma once
// LineRenderer: a polyline through a list of points (a rope, a tracer, a laser), with a width and a colour
// running from its start to its end. Points are in world space, or in the object's space when
// `useWorldSpace` is off; worldPosition() gives either in the world.
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"

namespace sky {

class LineRenderer : public Component {
    SKY_COMPONENT(LineRenderer, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    using List = Roster<LineRenderer, &LineRenderer::listSlot_>;
    static List& enabledList();  // every enabled one on an active object, of any scene; the window draws them

    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Vec4 startColor{1, 1, 1, 1};
    Vec4 endColor{1, 1, 1, 1};

    static void reflect(Reflector<LineRenderer>& r);

    int positionCount() const { return static_cast<int>(points_.size()); }
    void setPositionCount(int n);     // new points at the origin; negative is refused
    Vec3 position(int i) const;       // outside the list: the origin
    void setPosition(int i, Vec3 p);  // outside the list: refused, logged
    const std::vector<Vec3>& positions() const { return points_; }
    void setPositions(std::vector<Vec3> points) { points_ = std::move(points); }
    Vec3 worldPosition(int i) const;

    void onEnable() override;
    void onDisable() override;

    float width() const { return startWidth; }
    void setWidth(float w) { startWidth = endWidth = w; }  // both ends
    Vec4 color() const { return startColor; }
    void setColor(Vec4 c) { startColor = endColor = c; }  // both ends

  private:
    std::vector<Vec3> points_{Vec3(0, 0, 0), Vec3(0, 0, 1)};
};

}  // namespace sky
