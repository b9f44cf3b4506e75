/*
 * Switches the service's native advert along with the component's enabled state, while show and
 * hide pass through QuarnAdHandler, which turns the placement into text.
 */
#include "game/ads/NativeAdView.h"

#include "game/ads/QuarnAdHandler.h"
#include "platform/services/AdService.h"

namespace sky {

SKY_REGISTER(NativeAdView)

void NativeAdView::onEnable() {
    AdService::enableNative();
}

void NativeAdView::onDisable() {
    AdService::disableNative();
}

void NativeAdView::show(int placement) {
    QuarnAdHandler::showNative(placement);
}

void NativeAdView::hide() {
    QuarnAdHandler::hideNative();
}

}  // namespace sky
