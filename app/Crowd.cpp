/*
 * Fills a scene with coloured capsule characters under one root object, as drawing load. The main
 * camera's position is read once, so the spiral stays where the camera stood at the call.
 */
#include "app/Crowd.h"

#include <cmath>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"

namespace sky {

void Crowd::place(Scene& scene, int count) {
    const Camera* cam = Camera::main();
    const Vec3 centre = cam ? cam->object().position() : Vec3(0);
    Object* root = scene.createObject("Crowd");
    // A golden-angle spiral: even all around, from 3 m out to about 45 m, the same every run.
    for (int i = 0; i < count; ++i) {
        // The square root gives each character equal ground area: with 100, the first stands 5.97
        // m out, the last 44.9 m.
        const float r = 3.f + 42.f * std::sqrt((i + 0.5f) / static_cast<float>(count));
        const float a = 2.39996323f * static_cast<float>(i);
        Object* o = scene.createObject("Character " + std::to_string(i), root);
        o->setPosition({centre.x + r * std::cos(a), 1.f, centre.z + r * std::sin(a)});
        auto* body = o->addComponent<SkinnedMeshRenderer>();
        // Seven tints in turn, from blue at t = 0 to orange-red at t = 1.
        const float t = static_cast<float>(i % 7) / 6.f;
        body->setColor({0.3f + 0.6f * t, 0.35f, 0.9f - 0.6f * t, 1.f});
    }
}

}  // namespace sky
