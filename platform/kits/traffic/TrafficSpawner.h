#pragma once
// TrafficSpawner: the one manager of the city's traffic and passers-by. It holds the hero (`player`, the
// "Player" object when not set) and the live counts, and tops them up to `maxHumans` and `maxVehicles`
// within a ring around the hero, between `minRadius` and `maxRadius`: pedestrians on the walkable mesh
// (area 0), cars on road nodes, each where no camera sees it and no other body stands. Whoever removes a
// spawned car or pedestrian lowers the count (DestroyGameObject does, for everything it removes).
//
// A car starts at a road node heading for one of its neighbours, on the right of the line, and its brain
// (the "AIVehicle" component, reached by name) gets the road it is on: `vehicleStatus` AI, `currentNode`
// the node, and either "PreviousPoint" with wayMove Right towards `nextNode` or "NextPoint" with Left
// towards `previousNode` (one-way roads only the first), and `player` the hero it brakes for.
//
// Spawning is spread over frames, at most `spawnsPerFrame` tries a frame; a frame at the targets costs
// nothing and allocates nothing.
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"

namespace sky {

class RoadNode;

class TrafficSpawner : public Component {
    SKY_COMPONENT(TrafficSpawner, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    using List = Roster<TrafficSpawner, &TrafficSpawner::listSlot_>;
    static List& enabledList();  // every enabled one, of any scene

    static constexpr int kWalkableMask = 1;  // area 0: sidewalks and squares
    static constexpr int kStatusAI = 2;
    static constexpr int kWayRight = 2, kWayLeft = 3;
    static constexpr const char* kBrain = "AIVehicle";

    Handle<Object> player;
    int currentHumans = 0;
    int currentVehicles = 0;
    int maxHumans = 40;
    int maxVehicles = 20;
    std::vector<Handle<Object>> humans;    // pedestrian templates, one drawn for each spawn
    std::vector<Handle<Object>> vehicles;  // car templates
    float minRadius = 40;
    float maxRadius = 120;
    int spawnsPerFrame = 4;
    float laneOffset = 3.5f;     // metres right of a two-way road's line (at most the node's widthDistance)
    Handle<Object> lastVehicle;  // the car spawned last (read only)
    static void reflect(Reflector<TrafficSpawner>& r);

    // The scene's manager, if any: the enabled one on an active object, else (a walk of the scene) one
    // switched off. Every car and pedestrian asks as it starts.
    static TrafficSpawner* find(const Scene& s);

    // One try each; true when something was spawned.
    bool spawnHuman();
    bool spawnVehicle();

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;

  private:
    bool clear(Vec3 centre, float radius, Vec3 size) const;  // nobody sees it and no body is there
    Vec3 ringPoint(Vec3 around) const;
    bool inRing(Vec3 p, Vec3 around) const;
    void steer(Object& car, Object& node, Object& toward, bool right) const;
    std::vector<Handle<RoadNode>> nodes_;
    mutable std::vector<class Collider*> overlaps_;
};

}  // namespace sky
