#include "game/vehicles/InputModel.h"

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

const ActionList& InputModel::ProcessingInput() {
    if (codes_.capacity() < static_cast<size_t>(ActionCode::Count))
        codes_.reserve(static_cast<size_t>(ActionCode::Count));
    HeliControls::read(inputModelType == static_cast<int>(InputModelType::Mobile) ? InputModelType::Mobile
                                                                                  : InputModelType::Keyboard,
                       codes_);
    return codes_;
}

}  // namespace sky
