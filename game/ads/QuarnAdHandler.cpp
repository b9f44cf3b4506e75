/*
 * Decides when adverts are loaded and shown, and leaves the work to AdService. initializeSDK
 * starts the service and listens for its initialised event; that event runs initSuccess, which
 * puts up the banner and subscribes the reloads that follow each show. The show calls share one
 * pattern: show if ready, otherwise ask for a load and show nothing this time. Reward listeners
 * end up in the service as plain callbacks, and their ids come from there.
 */
#include "game/ads/QuarnAdHandler.h"

#include "game/state/GameConstants.h"
#include "platform/engine/core/Component.h"
#include "platform/services/AdService.h"

namespace sky {

SKY_REGISTER_STATIC(QuarnAdHandler)

bool QuarnAdHandler::bannerView = false;

namespace {

// The interstitial rule: show one when it is ready, otherwise ask for one for next time.
void showInterstitialAt(int placement) {
    if (AdService::isInterstitialReady())
        AdService::showInterstitial(std::to_string(placement));
    else
        AdService::loadInterstitial();
}

}  // namespace

void QuarnAdHandler::initializeSDK(bool consent) {
    AdService::initialize(consent);
    // Added on every call, as the service keeps no memory of who already listens: n starts, n handlers.
    AdService::onInitialized([](const std::string&) { initSuccess(); });
    // The flag is set before the steps below, so a call back into initializeSDK from one of them
    // does not run them twice.
    if (!GameConstants::oneTimeCheck) {
        GameConstants::oneTimeCheck = true;
        AdService::createBanner();
        bannerView = true;
        // Null until startAlongside has been called, and then nothing extra starts; the step gets
        // the consent as 1 or 0.
        if (alongside_) alongside_(consent ? 1 : 0);
    }
}

// Neither this nor initializeSDK asks for a first interstitial or rewarded video: a show call that
// finds none ready does that.
void QuarnAdHandler::initSuccess() {
    showInitBanner();
    // A new advert is loaded after every show and every failed show.
    AdService::onInterstitialFailedToShow([](const std::string&) { loadInterstitial(0); });
    AdService::onInterstitialShown([](const std::string&) { loadInterstitial(0); });
    AdService::onRewardedFailedToShow([](const std::string&) { loadRewardVideo(); });
    AdService::onRewardedShown([](const std::string&) { loadRewardVideo(); });
}

void QuarnAdHandler::showInitBanner() {
    AdService::showBanner(kMainMenu);
}

void QuarnAdHandler::showBanner() {
    AdService::showBanner(kMainMenu);
}

void QuarnAdHandler::hideBanner() {
    AdService::hideBanner();
}

void QuarnAdHandler::loadInterstitial(int /*placement*/) {
    AdService::loadInterstitial();
}

void QuarnAdHandler::showPlayButtonInterstitial() {
    showInterstitialAt(kSelectionScene);
}

void QuarnAdHandler::showSuccessInterstitial() {
    showInterstitialAt(kOnSuccess);
}

void QuarnAdHandler::showFailureInterstitial() {
    showInterstitialAt(kOnFailure);
}

void QuarnAdHandler::showPauseInterstitial() {
    showInterstitialAt(kOnPause);
}

void QuarnAdHandler::loadRewardVideo() {
    AdService::loadRewarded();
}

// A call with no video ready only starts a load, so the player sees nothing and no reward event
// comes from this call.
void QuarnAdHandler::showRewardVideo() {
    if (isRewardVideoAvailable())
        AdService::showRewarded(std::to_string(kOnReward));
    else
        loadRewardVideo();
}

bool QuarnAdHandler::isRewardVideoAvailable() {
    return AdService::isRewardedReady();
}

void QuarnAdHandler::showNative(int placement) {
    AdService::showNative(std::to_string(placement));
}

void QuarnAdHandler::hideNative() {
    AdService::hideNative();
}

QuarnAdHandler::Subscription QuarnAdHandler::subscribeRewardCompleted(const Component& owner,
                                                                      std::string_view method) {
    // The callback may run long after this call, so it keeps its own copy of the name, not the
    // caller's view, and a handle instead of a pointer to the owner.
    return addRewardListener([h = Handle<Component>(owner), name = std::string(method)] {
        Component* c = h.get();
        if (!c) return;  // the owner is gone: nothing to pay
        // The name is looked up at each event, not when subscribing; a name the class does not
        // reflect is passed over silently.
        if (const MethodInfo* m = c->classInfo().method(name)) m->call(c, Value());
    });
}

QuarnAdHandler::Subscription QuarnAdHandler::addRewardListener(std::function<void()> fn) {
    // Drops the event's text, which reward listeners have no use for.
    return AdService::onRewardedCompleted([fn = std::move(fn)](const std::string&) { fn(); });
}

void QuarnAdHandler::unsubscribeRewardCompleted(Subscription id) {
    AdService::off(id);
}

void QuarnAdHandler::reflect(StaticReflector& r) {
    r.field("bannerView", &bannerView)
        .method("initializeSDK", &QuarnAdHandler::initializeSDK)
        .method("initSuccess", &QuarnAdHandler::initSuccess)
        .method("showInitBanner", &QuarnAdHandler::showInitBanner)
        .method("showBanner", &QuarnAdHandler::showBanner)
        .method("hideBanner", &QuarnAdHandler::hideBanner)
        .method("loadInterstitial", &QuarnAdHandler::loadInterstitial)
        .method("showPlayButtonInterstitial", &QuarnAdHandler::showPlayButtonInterstitial)
        .method("showSuccessInterstitial", &QuarnAdHandler::showSuccessInterstitial)
        .method("showFailureInterstitial", &QuarnAdHandler::showFailureInterstitial)
        .method("showPauseInterstitial", &QuarnAdHandler::showPauseInterstitial)
        .method("loadRewardVideo", &QuarnAdHandler::loadRewardVideo)
        .method("showRewardVideo", &QuarnAdHandler::showRewardVideo)
        .method("isRewardVideoAvailable", &QuarnAdHandler::isRewardVideoAvailable)
        .method("showNative", &QuarnAdHandler::showNative)
        .method("hideNative", &QuarnAdHandler::hideNative);
}

void QuarnAdHandler::reset() {
    // The step kept in alongside_ stays, and GameConstants::oneTimeCheck is not touched here:
    // while it is true, initializeSDK leaves bannerView false.
    bannerView = false;  // the service drops its listeners at the same application start
}

}  // namespace sky
