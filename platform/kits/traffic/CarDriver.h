#pragma once
// CarDriver: whoever sits at a car's wheel, for the CarController (or BikeController) on the same object.
// A brain (the game's traffic driver) or a seat implements it; without one the controller drives by its
// own `status`. Each physics step the controller asks for the controls, drives, and reports its gauges back.
//
//   CarDriver::resolve(c, ...)   the controls as the status has them: the player's axes and pedals
//                                ("Vertical" plus buttons "Accelerate" / "Reverse", "Horizontal", "Brake")
//                                while playerControl is on, parked otherwise, zero inputs engine on
//   DriverSeat                   a controller's link to its object's driver: found once (again if it
//                                goes), asked for the controls and told the gauges
#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"

namespace sky {

class Component;
class Object;

// Who drives, with the values the game stores.
enum class CarStatus {
    EmptyOff = 0,  // nobody: parked, brake on
    EmptyOn = 1,   // nobody, engine on: drives with zero inputs
    AI = 2,        // the driver's throttle, steering and brake
    Player = 3     // the player's axes, while the controller's playerControl is on; parked otherwise
};

struct CarControls {
    CarStatus status = CarStatus::Player;
    float throttle = 0;  // -1..1; negative backs up
    float steer = 0;     // -1..1; positive to the right
    bool brake = false;
    bool automaticGear = true;
    bool neutralGear = false;
};

struct CarGauges {
    float speed = 0;       // the body's speed × kSpeedScale
    int gear = 0;          // -1 reverse, 0 neutral, 1.. forward
    float rpm = 0;         // engine revolutions per minute
    float powerShift = 0;  // seconds left of a gear change (power is halved meanwhile)
};

class CarDriver {
  public:
    virtual void carControls(CarControls& c) = 0;
    virtual void carGauges(const CarGauges& g) = 0;

    static void resolve(CarControls& c, bool playerControl);

  protected:
    ~CarDriver() = default;
};

class DriverSeat {
  public:
    // The driver's controls, or the `status` given when there is none, resolved as above.
    CarControls controls(const Object& car, int status, bool playerControl);
    void report(const CarGauges& g);

  private:
    CarDriver* driver();
    Handle<Component> driver_;       // a component of the car that is a CarDriver
    CarDriver* driverIf_ = nullptr;  // that component as a CarDriver, while driver_ lives
    bool looked_ = false;
};

}  // namespace sky
