/*
 * Fills the gameplay scene at start according to GameConstants. Creation may first overwrite the
 * chosen mode, level, character and power with test values; the start step then branches on the
 * mode. Story mode switches on one level's content, places the hero and opens the briefing through
 * DialogScript, while free mode scatters copies of mission starters over the start points. The
 * hero, HUD and dialog are reached through gpm, and missing scene wiring is logged and stepped
 * over rather than stopping the start.
 */
#include "game/flow/LevelManager.h"

#include "game/flow/DialogScript.h"
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/kits/character/Character.h"

namespace sky {

SKY_REGISTER(LevelManager)

namespace {

// Entry n - 1 belongs to level n. Keep as many strings as kLevels: a shorter list still compiles
// but ends in null pointers, which showMission cannot turn into a std::string.
constexpr const char* kObjectives[LevelManager::kLevels] = {
    "Destroy Two Ice Monster Disturbing the Public!",
    "Rescue and Drop Injured Civilian to Hospital From Fire Site!",
    "Stop Three Orc Monsters on Shanti Building Roof",
    "Three Punks are disturbing the Public, Stop them!",
    "Rescue and Drop Injured Civilian to Hospital From Accident Site!",
    "Stop Four Ice Monster Disturbing the Public Outside the City Limits!",
    "Defeat Five Orc Monsters Near Old Castle!",
    "Defeat Five Gangsters Causing Havoc in Andiville!",
    "Rescue Civilian from Fire in Farm and Drop Him to Hospital!",
    "Defeat Two Alien Robots causing Destruction near Shanti Building!",
    "Defeat Four Alien Robots causing Destruction in Army Base!",
    "Defeat Three Robot Gorillas Near City Center!",
    "Defeat Five Robot Gorillas causing havoc in Farm Area!",
};

// Gives null both for an index past the end and for a handle that resolves to nothing, so callers
// need a single test.
Object* entry(const std::vector<Handle<Object>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

}  // namespace

// Level 1 reads entry 0 and level 13 entry 12; outside that range the result is an empty text, not
// null.
const char* LevelManager::objectiveText(int level) {
    return level >= 1 && level <= kLevels ? kObjectives[level - 1] : "";
}

void LevelManager::reflect(Reflector<LevelManager>& r) {
    // Scene wiring: the controller, the levels' content and start points, the jobs' and missions' spots.
    r.field("gpm", &LevelManager::gpm)
        .field("levels", &LevelManager::levels)
        .field("startingPoints", &LevelManager::startingPoints)
        .field("taxiPassengers", &LevelManager::taxiPassengers)
        .field("policePassengers", &LevelManager::policePassengers)
        .field("ambulancePassengers", &LevelManager::ambulancePassengers)
        .field("busPassengers", &LevelManager::busPassengers)
        .field("garbage", &LevelManager::garbage)
        .field("taxiPassengerSP", &LevelManager::taxiPassengerSP)
        .field("taxiPassengerDest", &LevelManager::taxiPassengerDest)
        .field("ambulanceDest", &LevelManager::ambulanceDest)
        .field("missionStartPoints", &LevelManager::missionStartPoints)
        .field("missionDestinations", &LevelManager::missionDestinations);
    // Test mode, also set by the scene file: when on, the start plays these choices.
    r.field("testMode", &LevelManager::testMode)
        .field("mode", &LevelManager::mode)
        .field("level", &LevelManager::level)
        .field("character", &LevelManager::character)
        .field("power", &LevelManager::power);
    r.method("loadLevel", &LevelManager::loadLevel).method("loadMissions", &LevelManager::loadMissions);
}

void LevelManager::onCreate() {
    // Before any start step, so the controller's start already sees the test values.
    if (!testMode) return;
    // Replaces whatever choices the previous scene left; with testMode off they stay untouched.
    GameConstants::activeMode = mode;
    GameConstants::activeLevel = level;
    GameConstants::activeCharacter = character;
    GameConstants::activePower = power;
}

void LevelManager::onStart() {
    GamePlayManager* g = gpm.get();
    if (!g)
        Log::warning(object().path() +
                     ": LevelManager.gpm is not set; the hero and the HUD stay as they are");
    if (GameConstants::activeMode == 1) {
        loadMissions();
        // isDead is still the last scene's: the controller's start, which clears it, runs after this one.
        if (GameConstants::isDead && g && g->player && ambulanceDest)
            g->player->setPosition(ambulanceDest->position());
        // Free mode leaves here, so the minimap, the arrow and the hero's maximum health are not
        // changed by this step.
        return;
    }
    // Runs even without a controller: the level's content is still switched on, and only the hero,
    // HUD and dialog steps are left out.
    loadLevel();
    if (!g) return;
    if (g->minimap) g->minimap->setActive(false);
    if (g->arrow) g->arrow->setActive(true);
    if (g->player)
        if (HeroController* hero = g->player->getComponent<HeroController>())
            hero->maxHealth = kStoryMaxHealth;
}

void LevelManager::loadLevel() {
    const int n = GameConstants::activeLevel;
    if (n < 1 || n > kLevels) return;  // no such level: an empty city
    // Levels count from 1 and both lists from 0, so level 4 uses levels[3] and startingPoints[3].
    const size_t i = static_cast<size_t>(n - 1);
    if (Object* content = entry(levels, i))
        content->setActive(true);
    else
        Log::warning(object().path() + ": LevelManager.levels[" + std::to_string(i) + "] is not set (level " +
                     std::to_string(n) + ")");
    GamePlayManager* g = gpm.get();
    Object* start = entry(startingPoints, i);
    if (!start)
        Log::warning(object().path() + ": LevelManager.startingPoints[" + std::to_string(i) +
                     "] is not set (level " + std::to_string(n) + ")");
    // Without a start point the hero stays where the scene put him, and the level is still played
    // with its content and briefing.
    if (g && g->player && start) {
        g->player->setPosition(start->position());
        g->player->setRotation(start->rotation());
    }
    // Also switches the dialog's panel on, so the briefing appears as part of loading the level.
    if (g && g->dialogScript) g->dialogScript->showMission(objectiveText(n));
}

void LevelManager::loadMissions() {
    Object* places = missionStartPoints.get();
    Object* starters = missionDestinations.get();
    if (!places || !starters || places->childCount() == 0) {
        Log::warning(object().path() + ": LevelManager.loadMissions: missionStartPoints and " +
                     "missionDestinations must be set and have children; no free missions placed");
        return;
    }
    // Too few starters only brings a warning; the loop below still places those that exist.
    if (starters->childCount() < kFreeMissionsAtStart)
        Log::warning(object().path() + ": LevelManager.missionDestinations has " +
                     std::to_string(starters->childCount()) + " children; " +
                     std::to_string(kFreeMissionsAtStart) + " are needed");
    for (int i = 0; i < kFreeMissionsAtStart; ++i) {
        // Independent draws: two starters may share a place.
        const int k = Random::range(0, static_cast<int>(places->childCount()));
        const Object* at = places->child(static_cast<size_t>(k));
        if (const Object* tmpl = starters->child(static_cast<size_t>(i))) {
            Object* copy = scene().instantiate(*tmpl, at->position(), at->rotation());
            // The copy is switched on explicitly, so the template itself can stay inactive in the
            // scene.
            copy->setActive(true);
        }
        // Leaves the index of the last starter handled, where showNextMission carries on. With
        // seven at the start it ends at 6, so the next offer is index 7, or 0 if there are just
        // seven templates.
        GameConstants::missionCount = i;
    }
}

}  // namespace sky
