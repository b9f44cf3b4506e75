#pragma once
// DriveVehicle: the hero's way into and out of city vehicles. At the boarding input ("GetIn", T on the
// keyboard, or the vehicle screen's button) with a vehicle's door handle within `reach`, the rope is put
// away and the hero walks to the handle, gets in (`enterTime`), and sits at the wheel: the car's
// CarController takes the player's axes, the main camera follows the car (VehicleCamera) and the vehicle
// and its first box collider are tagged "Player" so that what waits for the hero takes the car for him. The
// same input, or "GetOut", puts him back on his feet at the door with the car parked.
// Any city car boards so: a traffic car leaves the traffic at the input (its brain stops, it brakes, and
// the spawner counts it no more). Bikes (a BikeController) board the same way, with their own hooks: no
// job, no tags, the bike's camera framing, and no speed meter on a bicycle.
// On screen: the "GetIn" button shows while the hero is on foot within reach of a door; while he drives,
// the vehicle screen (pedals, wheel, exit, the speed meter unless hideSpeedMeter) replaces his own.
//
//   isMission        a city job runs for the hero; set when boarding starts one, cleared when it ends
//   state            OnFoot, Walking (to the handle), Entering, Driving (read only)
//   vehicle          the vehicle being boarded or driven
//   reach            how near the door handle the hero must stand for the input to count
//   walkSpeed        of the walk to the handle, units per second
//   enterTime        seconds from the handle to the seat
//   getInButton      the on-screen boarding button
//   vehicleScreen    the screen while driving; speedMeter on it (a SpeedMeter), hidden while hideSpeedMeter
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Input.h"

namespace sky {

class GamePlayManager;
class VehicleControl;

class DriveVehicle : public Component {
    SKY_COMPONENT(DriveVehicle, Component)
  public:
    enum class State { OnFoot = 0, Walking = 1, Entering = 2, Driving = 3 };
    static constexpr float kAtHandle = 0.15f;

    bool isMission = false;
    int state = static_cast<int>(State::OnFoot);
    Handle<Object> vehicle;
    float reach = 3;
    float walkSpeed = 2.5f;
    float enterTime = 0.8f;
    Handle<Object> getInButton;
    Handle<Object> vehicleScreen;
    Handle<Object> speedMeter;

    static void reflect(Reflector<DriveVehicle>& r);

    bool getIn();  // at the nearest vehicle within reach; false if there is none or the hero is busy
    void getOut();

    void onStart() override;
    void onFrame() override;

  private:
    // The vehicle whose door is nearest within reach, of the enabled ones in the scene.
    VehicleControl* nearest() const;
    bool mayBoard() const;
    void showScreens();
    void walk(float dt);
    void seat();
    void seatedHooks(VehicleControl& vc);
    void exitHooks(int type);
    void bikeSeatedHooks(bool cycle);
    void bikeExitHooks(bool cycle);
    void tagVehicle(const char* tag);
    static void leaveTraffic(Object& car);
    void driveCar(bool on);
    void cameraOnCar(bool on);
    void heroBody(bool free);

    Handle<GamePlayManager> gpm_;
    ButtonId getInId_, getOutId_;
    float timer_ = 0;
    int seatedType_ = -1;  // the type of the vehicle he sits in, for when it is gone
    bool seatedBike_ = false, seatedCycle_ = false;
    Vec3 enterFrom_{0};
};

}  // namespace sky
