/*
 * Builds one reused list of action codes per physics step, holding one-time presses as bits until
 * a step hands them out.
 */
#include "game/vehicles/InputModel.h"

#include "platform/engine/core/Time.h"
#include "platform/kits/heli/HeliControls.h"

namespace sky {

SKY_REGISTER(InputModel)

void InputModel::reflect(Reflector<InputModel>& r) {
    r.field("inputModelType", &InputModel::inputModelType).method("SetModelType", &InputModel::SetModelType);
}

void InputModel::SetModelType(int type) {
    inputModelType = static_cast<int>(
        type == static_cast<int>(InputModelType::Mobile) ? InputModelType::Mobile : InputModelType::Keyboard);
}

InputModelType InputModel::type() const {
    return inputModelType == static_cast<int>(InputModelType::Mobile) ? InputModelType::Mobile
                                                                      : InputModelType::Keyboard;
}

void InputModel::takePresses() {
    const int64_t frame = Time::frameCount();
    // Steps and onFrame share this guard: if a step in frame 7 took the presses, onFrame in frame
    // 7 returns here and cannot queue them again.
    if (frame == pressesFrame_) return;
    pressesFrame_ = frame;
    // Merged with OR, so presses from frames without a step add up; the same code pressed in two
    // such frames still counts once.
    pressed_ |= HeliControls::presses(type());
}

const ActionList& InputModel::ProcessingInput() {
    if (codes_.capacity() < static_cast<size_t>(ActionCode::Count))
        codes_.reserve(static_cast<size_t>(ActionCode::Count));
    HeliControls::read(type(), codes_);
    takePresses();
    for (int c = 0; pressed_ && c < static_cast<int>(ActionCode::Count); ++c)
        if ((pressed_ >> c) & 1u) codes_.push_back(static_cast<ActionCode>(c));
    // Cleared once handed out, so a second step in the same frame adds no press again.
    pressed_ = 0;
    return codes_;
}

// After the frame's steps: a press no step took waits for the next.
void InputModel::onFrame() {
    takePresses();
}

}  // namespace sky
