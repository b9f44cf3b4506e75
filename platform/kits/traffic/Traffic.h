#pragma once
// The traffic kit: the city's road network as scene objects that traffic drives on, the car controller and
// the pedestrians' own components.
//
//   RoadNode         one point of a way's centre line, linked to the points before and after it
//   Junction         where ways meet: the first node of each way a car may leave by
//   TrafficLight     a signalled junction's lights: cycles its arriving nodes' trafficMode
//   CarController    drives a car on a VehicleBody from its CarDriver (or the player's axes)
//   PedestrianAI     a passer-by's own strolling pace
//   PedestrianMove   turns a walking pedestrian where it goes and tells its animator it walks
//   TrafficSpawner   keeps cars and pedestrians around the hero, out of sight; holds the hero and counts
#include "platform/kits/traffic/CarController.h"
#include "platform/kits/traffic/CarDriver.h"
#include "platform/kits/traffic/Junction.h"
#include "platform/kits/traffic/PedestrianAI.h"
#include "platform/kits/traffic/PedestrianMove.h"
#include "platform/kits/traffic/RoadNode.h"
#include "platform/kits/traffic/TrafficLight.h"
#include "platform/kits/traffic/TrafficSpawner.h"
