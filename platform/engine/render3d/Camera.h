#pragma once
// Camera: a view into the scene from its object, looking along the object's forward (+z), y up. Headless
// it still answers every question a game asks of a camera: which one is main, where a world point lands
// on the screen, the ray under a screen point, and whether a box is inside its view.
//
// Screen points are pixels from the bottom-left corner of the screen (Camera::screenSize, which the
// window sets; 1920x1080 headless), viewport points are 0..1 across it; in both, z is the distance in
// front of the camera along its forward.
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/Collider.h"  // Bounds
#include "platform/engine/render3d/Ray.h"

namespace sky {

class Camera : public Component {
    SKY_COMPONENT(Camera, Component)
  public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    float depth = 0.f;  // drawing order; the greatest is on top
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view's height, in units
    int cullingMask = -1;          // layers it sees
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

    static void reflect(Reflector<Camera>& r);

    // The enabled camera tagged "MainCamera" of greatest depth in the running scene, else the enabled one
    // of greatest depth; null without any. Ties go to the one enabled first.
    static Camera* main();
    // Every enabled camera of `scene`, in the order they were enabled.
    static void enabledIn(const Scene& scene, std::vector<Camera*>& out);
    static bool anySees(const Scene& scene, const Bounds& b, int layer = 0);

    static Vec2 screenSize();
    static void setScreenSize(Vec2 pixels);  // the window's; nonsense sizes are ignored
    float aspect() const;                    // screen width over height

    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    Ray viewportPointToRay(Vec3 viewport) const;  // from the near plane; z is ignored
    Ray screenPointToRay(Vec3 screen) const;

    bool sees(const Bounds& b) const;  // the box meets the view between the clip planes

    void onEnable() override;
    void onDisable() override;

  private:
    Vec3 toCamera(Vec3 world) const;
    Vec2 halfView(float distance) const;  // half the view's width and height at that distance
};

}  // namespace sky
