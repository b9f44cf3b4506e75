/*
 * Ties the ad service's icon advert to the component being enabled or disabled.
 */
#include "game/ads/IconAdView.h"

#include "platform/services/AdService.h"

namespace sky {

SKY_REGISTER(IconAdView)

void IconAdView::onEnable() {
    AdService::enableIcon();
}

void IconAdView::onDisable() {
    AdService::disableIcon();
}

}  // namespace sky
