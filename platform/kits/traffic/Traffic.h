#pragma once
// The traffic kit: the city's road network as scene objects that traffic drives on.
//
//   RoadNode    one point of a way's centre line, linked to the points before and after it
//   Junction    where ways meet: the first node of each way a car may leave by
#include "platform/kits/traffic/Junction.h"
#include "platform/kits/traffic/RoadNode.h"
