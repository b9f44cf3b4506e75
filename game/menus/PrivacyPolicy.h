#pragma once
// PrivacyPolicy: the consent panel of the menu. No advert or analytics service starts before the player
// accepts; once "privacy" is stored as 1 the panel stays hidden and the services start again 1 s after
// every later start of the scene. The scene shows the panel when it opens; this component never shows it
// on start.
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class PrivacyPolicy : public Component {
    SKY_COMPONENT(PrivacyPolicy, Component)
  public:
    Handle<Object> privacyPanel;
    std::string privacyLink;

    static constexpr float kRestartDelay = 1.f;

    static void reflect(Reflector<PrivacyPolicy>& r);

    void onStart() override;

    void acceptPolicy();
    void declinePolicy();
    void visitWebsite();
    void togglePrivacyPanel(int val);
};

}  // namespace sky
