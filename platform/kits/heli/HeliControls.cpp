/*
 * Polls the input and translates it into action codes in two separate ways. read() rebuilds the
 * list of held controls, while presses() returns a bit mask of controls that went down this frame.
 * Both modes share the movement axes and the dead zone test; the rest is read from axes and
 * buttons or from keys.
 */
#include "platform/kits/heli/HeliControls.h"

#include "platform/engine/core/Input.h"

namespace sky {

namespace {
struct Ids {
    AxisId horizontal = Input::axisId("Horizontal");
    AxisId vertical = Input::axisId("Vertical");
    AxisId turn = Input::axisId("TurnForce");
    AxisId shift = Input::axisId("Shift");
    AxisId energy = Input::axisId("Energy");
    ButtonId fire = Input::buttonId("Fire2");
    ButtonId next = Input::buttonId("Fire1");
};
const Ids& ids() {
    // Built on the first call rather than at program start, then reused, so the names are looked
    // up once.
    static const Ids i;
    return i;
}

// An axis as its two codes: the positive one past the dead zone, or the negative one.
void axisCodes(float value, ActionCode plus, ActionCode minus, ActionList& out) {
    // The size of the deflection is lost: 0.5 and 1 give the same code, and exactly 0.1 gives
    // none.
    if (value > HeliControls::kDeadZone) out.push_back(plus);
    if (value < -HeliControls::kDeadZone) out.push_back(minus);
}
void keyCodes(Key plus, Key minus, ActionCode plusCode, ActionCode minusCode, ActionList& out) {
    // Opposite keys held together cancel to 0 and add no code.
    axisCodes((Input::getKey(plus) ? 1.f : 0.f) - (Input::getKey(minus) ? 1.f : 0.f), plusCode, minusCode,
              out);
}
}  // namespace

void HeliControls::read(InputModelType type, ActionList& out) {
    using A = ActionCode;
    out.clear();
    const Ids& id = ids();
    axisCodes(Input::getAxis(id.vertical), A::ForwardPressed, A::BackPressed, out);
    axisCodes(Input::getAxis(id.horizontal), A::RightPressed, A::LeftPressed, out);
    if (type == InputModelType::Mobile) {
        axisCodes(Input::getAxis(id.turn), A::TurnRightPressed, A::TurnLeftPressed, out);
        axisCodes(Input::getAxis(id.shift), A::SpeedUpPressed, A::SpeedDownPressed, out);
        axisCodes(Input::getAxis(id.energy), A::EngineUpSpeedPressed, A::EngineDownSpeedPressed, out);
        if (Input::getButton(id.fire)) out.push_back(A::WeaponFire);
        // The brake code comes only from the keyboard branch below.
        return;
    }
    keyCodes(Key::X, Key::Z, A::TurnRightPressed, A::TurnLeftPressed, out);
    keyCodes(Key::Y, Key::H, A::SpeedUpPressed, A::SpeedDownPressed, out);
    keyCodes(Key::P, Key::L, A::EngineUpSpeedPressed, A::EngineDownSpeedPressed, out);
    if (Input::getKey(Key::C)) out.push_back(A::SlowTransform);
    if (Input::getKey(Key::N)) out.push_back(A::WeaponFire);
}

uint32_t HeliControls::presses(InputModelType type) {
    // Uses the code's number as the bit position: WeaponSwitchDown is 13, so its bit is 8192, and
    // with WeaponSwitchUp the mask is 24576.
    const auto bit = [](ActionCode c, bool on) { return on ? 1u << static_cast<int>(c) : 0u; };
    if (type == InputModelType::Mobile)
        return bit(ActionCode::WeaponSwitchDown, Input::getButtonDown(ids().next));
    return bit(ActionCode::WeaponSwitchDown, Input::getKeyDown(Key::M)) |
           bit(ActionCode::WeaponSwitchUp, Input::getKeyDown(Key::Tab));
}

}  // namespace sky
