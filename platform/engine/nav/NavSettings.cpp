/*
 * Carries a scene's bake parameters from the component's reflected fields to the navigation baker.
 * NavWorld::gather() calls settings() on the first enabled instance it meets, and the result feeds
 * both the bake and its cache key. Enabling or disabling the component just marks the world's mesh
 * stale, so the work waits for the next frame or query.
 */
#include "platform/engine/nav/NavSettings.h"

#include "platform/engine/core/Scene.h"
#include "platform/engine/nav/NavWorld.h"

namespace sky {

void NavSettings::reflect(Reflector<NavSettings>& r) {
    r.field("cellSize", &NavSettings::cellSize)
        .field("cellHeight", &NavSettings::cellHeight)
        .field("agentHeight", &NavSettings::agentHeight)
        .field("agentRadius", &NavSettings::agentRadius)
        .field("agentMaxClimb", &NavSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavSettings::agentMaxSlope)
        .field("tileSize", &NavSettings::tileSize)
        .field("regionMinSize", &NavSettings::regionMinSize)
        .field("regionMergeSize", &NavSettings::regionMergeSize)
        .field("edgeMaxLen", &NavSettings::edgeMaxLen)
        .field("edgeMaxError", &NavSettings::edgeMaxError)
        .field("detailSampleDist", &NavSettings::detailSampleDist)
        .field("detailSampleMaxError", &NavSettings::detailSampleMaxError);
}

void NavSettings::onEnable() {
    if (auto* w = scene().findSystem<NavWorld>()) w->markDirty();
}

void NavSettings::onDisable() {
    if (auto* w = scene().findSystem<NavWorld>()) w->markDirty();
}

// Copies the raw values; NavWorld::rebuild() clamps them later through sanitized(). A new setting
// needs a line here as well as in reflect(), or the bake keeps whatever NavBakeSettings starts
// with.
NavBakeSettings NavSettings::settings() const {
    NavBakeSettings s;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.agentHeight = agentHeight;
    s.agentRadius = agentRadius;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.tileSize = tileSize;
    s.regionMinSize = regionMinSize;
    s.regionMergeSize = regionMergeSize;
    s.edgeMaxLen = edgeMaxLen;
    s.edgeMaxError = edgeMaxError;
    s.detailSampleDist = detailSampleDist;
    s.detailSampleMaxError = detailSampleMaxError;
    return s;
}

SKY_REGISTER(NavSettings)

}  // namespace sky
