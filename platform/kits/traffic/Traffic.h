#pragma once
// The traffic kit: the city's road network as scene objects that traffic drives on.
//
//   RoadNode    one point of a way's centre line, linked to the points before and after it
//   Junction    where ways meet: the first node of each way a car may leave by
//   PedestrianAI     a passer-by's own strolling pace
//   PedestrianMove   turns a walking pedestrian where it goes and tells its animator it walks
#include "platform/kits/traffic/Junction.h"
#include "platform/kits/traffic/PedestrianAI.h"
#include "platform/kits/traffic/PedestrianMove.h"
#include "platform/kits/traffic/RoadNode.h"
