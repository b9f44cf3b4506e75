#pragma once
// NavSettings: the bake's settings for a scene, on any one object (the first active one counts); a scene
// without one bakes with the defaults. Distances in world units, slope in degrees, the rest in cells.
// Values out of range are clamped at the bake, with a log line. Changing a value after the bake takes a
// NavWorld::rebuild(); enabling or disabling the component marks the mesh stale.
#include "platform/engine/core/Component.h"
#include "platform/engine/nav/NavBaker.h"

namespace sky {

class NavSettings : public Component {
    SKY_COMPONENT(NavSettings, Component)
  public:
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    int tileSize = 128;
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float edgeMaxLen = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDist = 6;
    float detailSampleMaxError = 1;

    static void reflect(Reflector<NavSettings>& r);

    void onEnable() override;
    void onDisable() override;

    NavBakeSettings settings() const;
};

}  // namespace sky
