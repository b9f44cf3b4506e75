/*
 * Asks for consent once and starts the ad SDK only through acceptPolicy. A stored 1 hides the
 * panel at the next start and repeats the acceptance after a delay; otherwise the panel keeps the
 * state the scene gave it until a button is pressed.
 */
#include "game/menus/PrivacyPolicy.h"

#include "game/ads/QuarnAdHandler.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/services/OpenAddress.h"

namespace sky {

SKY_REGISTER(PrivacyPolicy)

void PrivacyPolicy::reflect(Reflector<PrivacyPolicy>& r) {
    r.field("privacyPanel", &PrivacyPolicy::privacyPanel)
        .field("privacyLink", &PrivacyPolicy::privacyLink)
        .method("acceptPolicy", &PrivacyPolicy::acceptPolicy)
        .method("declinePolicy", &PrivacyPolicy::declinePolicy)
        .method("visitWebsite", &PrivacyPolicy::visitWebsite)
        .method("togglePrivacyPanel", &PrivacyPolicy::togglePrivacyPanel);
}

void PrivacyPolicy::onStart() {
    if (Prefs::getInt(GameConstants::privacy) != 1) return;
    setActive(privacyPanel, false);
    // Goes through the same method as the button, so the flag is written and saved again along
    // with the SDK start.
    invoke(&PrivacyPolicy::acceptPolicy, kRestartDelay);
}

void PrivacyPolicy::acceptPolicy() {
    setActive(privacyPanel, false);
    QuarnAdHandler::initializeSDK(true);
    Prefs::setInt(GameConstants::privacy, 1);
    Prefs::save();
}

// Stores nothing, so a first refusal leaves the consent unset and the next start does not hide the
// panel.
void PrivacyPolicy::declinePolicy() {
    setActive(privacyPanel, false);
}

void PrivacyPolicy::visitWebsite() {
    OpenAddress::open(privacyLink);
}

void PrivacyPolicy::togglePrivacyPanel(int val) {
    setActive(privacyPanel, val == 1);
}

}  // namespace sky
