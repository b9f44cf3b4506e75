#pragma once
// The vehicles kit: what the city's cars and bikes need beyond the traffic kit's CarController.
//
//   BikeController   motorbikes and bicycles on two wheel rays, held upright, leaning into turns
//   VehicleCamera    the follow camera of a driven vehicle
//   SpeedMeter       the vehicle screen's speed figure
//   GateMotion       a garage gate's door, moved by its animation state machine
#include "platform/kits/vehicles/BikeController.h"
#include "platform/kits/vehicles/GateMotion.h"
#include "platform/kits/vehicles/SpeedMeter.h"
#include "platform/kits/vehicles/VehicleCamera.h"
