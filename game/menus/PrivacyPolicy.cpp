#include "game/menus/PrivacyPolicy.h"

#include "game/ads/QuarnAdHandler.h"
#include "game/state/GameConstants.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/services/OpenAddress.h"

namespace sky {

SKY_REGISTER(PrivacyPolicy)

namespace {

void show(const Handle<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

}  // namespace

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
    show(privacyPanel, false);
    invoke("acceptPolicy", kRestartDelay);
}

void PrivacyPolicy::acceptPolicy() {
    show(privacyPanel, false);
    QuarnAdHandler::initializeSDK(true);
    Prefs::setInt(GameConstants::privacy, 1);
    Prefs::save();
}

void PrivacyPolicy::declinePolicy() {
    show(privacyPanel, false);
}

void PrivacyPolicy::visitWebsite() {
    OpenAddress::open(privacyLink);
}

void PrivacyPolicy::togglePrivacyPanel(int val) {
    show(privacyPanel, val == 1);
}

}  // namespace sky
