// The gameplay controller's objective operations: the rescue levels' carried civilian and the free
// missions' next offer. City jobs add theirs in files of their own beside this one.
#include "game/flow/GamePlayManager.h"
#include "game/flow/LevelManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"

namespace sky {

namespace {
void reflectObjectives(Reflector<GamePlayManager>& r) {
    r.method("showNextMission", &GamePlayManager::showNextMission);
}
}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectObjectives)

// Called from code with two arguments, so it is not reflected.
void GamePlayManager::toggleInjuredCivilian(int val, bool shouldShow) {
    if (val >= 0 && static_cast<size_t>(val) < injuredCivilian.size())
        setActive(injuredCivilian[val], shouldShow);
    else
        Log::warning(object().path() + ": toggleInjuredCivilian: no injuredCivilian[" + std::to_string(val) +
                     "]");
}

// The templates are used in cycle: after the scene's first seven, the next ones, then from the first again.
void GamePlayManager::showNextMission() {
    const LevelManager* loader = lm.get();
    const Object* starters = loader ? loader->missionDestinations.get() : nullptr;
    const Object* places = loader ? loader->missionStartPoints.get() : nullptr;
    if (!starters || !places || starters->childCount() == 0 || places->childCount() == 0) {
        Log::warning(object().path() + ": showNextMission: the level loader's missionDestinations and " +
                     "missionStartPoints must be set and have children; no mission offered");
        return;
    }
    const int n = static_cast<int>(starters->childCount());
    GameConstants::missionCount = GameConstants::missionCount + 1 < n ? GameConstants::missionCount + 1 : 0;
    const int k = Random::range(0, static_cast<int>(places->childCount()));
    const Object* at = places->child(static_cast<size_t>(k));
    const Object* tmpl = starters->child(static_cast<size_t>(GameConstants::missionCount));
    if (Object* copy = scene().instantiate(*tmpl, at->position(), at->rotation())) copy->setActive(true);
}

}  // namespace sky
