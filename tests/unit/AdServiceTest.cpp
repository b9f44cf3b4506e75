#include "platform/services/AdService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace sky {
namespace {

using Ads = AdService;
using E = AdService::Event;
using K = AdService::Kind;
using Lines = std::vector<std::string>;

const char* name(E e) {
    static const char* kNames[] = {"Initialized",
                                   "BannerLoaded",
                                   "BannerFailed",
                                   "InterstitialLoaded",
                                   "InterstitialLoadFailed",
                                   "InterstitialShown",
                                   "InterstitialFailedToShow",
                                   "InterstitialClosed",
                                   "RewardedLoaded",
                                   "RewardedLoadFailed",
                                   "RewardedShown",
                                   "RewardedFailedToShow",
                                   "RewardedCompleted",
                                   "RewardedClosed"};
    return kNames[static_cast<int>(e)];
}

constexpr E kAllEvents[] = {E::Initialized,
                            E::BannerLoaded,
                            E::BannerFailed,
                            E::InterstitialLoaded,
                            E::InterstitialLoadFailed,
                            E::InterstitialShown,
                            E::InterstitialFailedToShow,
                            E::InterstitialClosed,
                            E::RewardedLoaded,
                            E::RewardedLoadFailed,
                            E::RewardedShown,
                            E::RewardedFailedToShow,
                            E::RewardedCompleted,
                            E::RewardedClosed};

// Every event the game would hear, as "Name placement", and a frame as the engine runs it: time moves,
// then the service pumps.
class AdServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Time::reset();
        Ads::reset();
        Ads::clearLog();
        for (E e : kAllEvents)
            Ads::on(e, [this, e](const std::string& p) { heard.push_back(std::string(name(e)) + " " + p); });
    }
    void TearDown() override {
        Ads::reset();
        Ads::clearLog();
        Log::setEcho(true);
    }
    static void frame(double dt = 1.0 / 60) {
        Time::beginFrame(dt);
        Ads::pump();
    }
    Lines take() {
        Lines out;
        out.swap(heard);
        return out;
    }

    Lines heard;
};

TEST_F(AdServiceTest, RequestsBeforeInitialiseAreRefusedAndDoNothing) {
    Ads::createBanner();
    Ads::showBanner(1);
    Ads::hideBanner();
    Ads::loadInterstitial();
    Ads::showInterstitial("4");
    Ads::loadRewarded();
    Ads::showRewarded("15");
    Ads::enableNative();
    Ads::showNative("27");
    Ads::hideNative();
    Ads::disableNative();
    Ads::enableIcon();
    Ads::disableIcon();
    EXPECT_FALSE(Ads::isInterstitialReady());
    EXPECT_FALSE(Ads::isRewardedReady());
    EXPECT_EQ(Ads::requests(),
              (Lines{"banner.create refused", "banner.show 1 refused", "banner.hide refused",
                     "interstitial.load refused", "interstitial.show 4 refused", "rewarded.load refused",
                     "rewarded.show 15 refused", "native.enable refused", "native.show 27 refused",
                     "native.hide refused", "native.disable refused", "icon.enable refused",
                     "icon.disable refused"}));
    frame();
    frame();
    EXPECT_TRUE(heard.empty());  // no failures either: the requests never reached an advert
    EXPECT_FALSE(Ads::isInterstitialReady() || Ads::isRewardedReady() || Ads::bannerVisible() ||
                 Ads::nativeVisible() || Ads::iconVisible() || Ads::fullScreenShown());
}

TEST_F(AdServiceTest, ARunOfRequestsLogsExactlyTheseLines) {
    Ads::initialize(true);
    Ads::createBanner();
    Ads::showBanner(1);
    Ads::loadInterstitial();
    Ads::loadRewarded();
    frame();
    EXPECT_TRUE(Ads::isInterstitialReady());  // asking is not a request
    Ads::showInterstitial("4");
    EXPECT_TRUE(Ads::isRewardedReady());
    Ads::showRewarded("15");
    Ads::enableNative();
    Ads::showNative("27");
    Ads::enableIcon();
    Ads::hideNative();
    Ads::disableNative();
    Ads::disableIcon();
    Ads::hideBanner();
    Ads::initialize(false);
    EXPECT_EQ(Ads::requests(),
              (Lines{"initialize consent=true", "banner.create", "banner.show 1", "interstitial.load",
                     "rewarded.load", "interstitial.show 4", "rewarded.show 15", "native.enable",
                     "native.show 27", "icon.enable", "native.hide", "native.disable", "icon.disable",
                     "banner.hide", "initialize consent=false"}));
    EXPECT_TRUE(Ads::requestsContain("show 4"));
    EXPECT_FALSE(Ads::requestsContain("refused"));
    EXPECT_FALSE(Ads::consent());

    // The log outlives an application start; only clearLog() empties it.
    Engine::start({});
    EXPECT_FALSE(Ads::initialized());
    EXPECT_EQ(Ads::requests().size(), 15u);
    Engine::stop(true);
    Ads::clearLog();
    EXPECT_TRUE(Ads::requests().empty());
}

TEST_F(AdServiceTest, EventsWaitForThePumpAndLoadsCompleteAtTheNextFrame) {
    Ads::initialize(true);
    Ads::loadInterstitial();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(Ads::isInterstitialReady());
    frame();
    EXPECT_EQ(take(), (Lines{"Initialized ", "InterstitialLoaded "}));
    EXPECT_TRUE(Ads::isInterstitialReady());

    Ads::showInterstitial("6");
    EXPECT_TRUE(Ads::fullScreenShown());
    EXPECT_FALSE(Ads::isInterstitialReady());  // taken by the show
    EXPECT_TRUE(heard.empty());
    frame();
    EXPECT_EQ(take(), (Lines{"InterstitialShown 6"}));
    Ads::closeShown();
    Ads::showInterstitial("5");  // nothing loaded since
    frame();
    EXPECT_EQ(take(), (Lines{"InterstitialClosed 6", "InterstitialFailedToShow 5"}));
}

TEST_F(AdServiceTest, LatencyIsUnscaledSecondsBeforeALoadCompletes) {
    Ads::initialize(true);
    Ads::setLatency(K::Rewarded, 0.5);
    Time::setTimeScale(0);  // a paused game still loads adverts
    Ads::loadRewarded();
    Ads::loadRewarded();  // answered by the load already under way
    frame(0.25);
    frame(0.125);
    EXPECT_FALSE(Ads::isRewardedReady());
    frame(0.125);
    EXPECT_TRUE(Ads::isRewardedReady());
    EXPECT_EQ(take(), (Lines{"Initialized ", "RewardedLoaded "}));
}

TEST_F(AdServiceTest, FillSaysWhetherAdvertsAreReadyAndLoadsSucceed) {
    Ads::initialize(true);
    frame();
    take();
    Ads::setFill(K::Interstitial, false);
    Ads::setFill(K::Banner, false);
    Ads::loadInterstitial();
    Ads::showBanner(1);
    frame();
    EXPECT_EQ(take(), (Lines{"BannerFailed 1", "InterstitialLoadFailed "}));
    EXPECT_FALSE(Ads::isInterstitialReady());
    EXPECT_FALSE(Ads::bannerVisible());
    Ads::showInterstitial("2");
    frame();
    EXPECT_EQ(take(), (Lines{"InterstitialFailedToShow 2"}));

    // Loads succeed again once filled; a fill taken away hides what was loaded, and giving it back shows it.
    Ads::setFill(K::Interstitial, true);
    Ads::setFill(K::Banner, true);
    EXPECT_FALSE(Ads::isInterstitialReady());
    Ads::loadInterstitial();
    Ads::showBanner(1);
    frame();
    EXPECT_EQ(take(), (Lines{"BannerLoaded 1", "InterstitialLoaded "}));
    EXPECT_TRUE(Ads::bannerVisible());
    Ads::setFill(K::Interstitial, false);
    EXPECT_FALSE(Ads::isInterstitialReady());
    Ads::setFill(K::Interstitial, true);
    EXPECT_TRUE(Ads::isInterstitialReady());

    Ads::hideBanner();
    EXPECT_FALSE(Ads::bannerVisible());
    Ads::enableNative();
    Ads::showNative("27");
    EXPECT_TRUE(Ads::nativeVisible());
    EXPECT_EQ(Ads::nativePlacement(), "27");
    Ads::setFill(K::Native, false);
    EXPECT_FALSE(Ads::nativeVisible());

    K k{};
    EXPECT_TRUE(Ads::parseKind("rewarded", k));
    EXPECT_EQ(k, K::Rewarded);
    EXPECT_FALSE(Ads::parseKind("Rewarded", k));
    EXPECT_FALSE(Ads::parseKind("video", k));
}

TEST_F(AdServiceTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Ads::initialize(true);
    Ads::loadRewarded();
    frame();
    frame();
    take();
    Ads::showRewarded("15");
    frame();
    EXPECT_EQ(take(), (Lines{"RewardedShown 15"}));
    EXPECT_EQ(Ads::shownKind(), K::Rewarded);
    EXPECT_EQ(Ads::shownPlacement(), "15");

    Ads::finishRewarded();
    EXPECT_FALSE(Ads::fullScreenShown());
    EXPECT_TRUE(heard.empty());  // delivered on the main loop, not from inside the call
    EXPECT_EQ(Ads::pendingEvents(), 2u);
    frame();
    EXPECT_EQ(take(), (Lines{"RewardedCompleted 15", "RewardedClosed 15"}));

    // Closed early: no reward. Finishing with nothing on screen does nothing but say so.
    Ads::loadRewarded();
    frame();
    Ads::showRewarded("15");
    Ads::closeShown();
    Ads::finishRewarded();
    frame();
    EXPECT_EQ(take(), (Lines{"RewardedLoaded ", "RewardedShown 15", "RewardedClosed 15"}));
    EXPECT_TRUE(Log::contains("ads: finishRewarded, but no rewarded video is on screen"));
    // No request lines for what the player did.
    EXPECT_FALSE(Ads::requestsContain("finish"));
}

TEST_F(AdServiceTest, ShowingOverAnAdvertOnScreenClosesIt) {
    Ads::initialize(true);
    Ads::loadRewarded();
    Ads::loadInterstitial();
    frame();
    frame();
    take();
    Ads::showRewarded("15");
    Ads::showInterstitial("6");
    frame();
    EXPECT_EQ(take(), (Lines{"RewardedShown 15", "RewardedClosed 15", "InterstitialShown 6"}));
    EXPECT_EQ(Ads::shownKind(), K::Interstitial);
    Ads::finishRewarded();  // the rewarded video is gone: no reward
    frame();
    EXPECT_TRUE(take().empty());
}

// The game's handlers reload after every show from inside the shown event, subscribe more handlers as it
// goes and unsubscribe itself; all of that is safe and lands in the next frame.
TEST_F(AdServiceTest, ListenersMaySubscribeAndUnsubscribeWhileBeingCalled) {
    Ads::initialize(true);
    frame();
    take();
    int reloads = 0, late = 0, once = 0;
    Ads::onInterstitialShown([&](const std::string&) {
        ++reloads;
        Ads::loadInterstitial();
        Ads::onInterstitialShown([&](const std::string&) { ++late; });
    });
    Ads::ListenerId self = 0;
    self = Ads::onInterstitialShown([&](const std::string&) {
        ++once;
        Ads::off(self);
    });
    Ads::loadInterstitial();
    frame();
    Ads::showInterstitial("4");
    frame();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(late, 0);  // subscribed during the delivery: hears the next event, not this one
    EXPECT_FALSE(Ads::isInterstitialReady());
    frame();
    EXPECT_TRUE(Ads::isInterstitialReady());  // the reload asked for from inside the event
    Ads::showInterstitial("4");
    frame();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(late, 1);

    // The same handler subscribed on each of three initialisations runs three times per success.
    int successes = 0;
    for (int i = 0; i < 3; ++i) {
        Ads::initialize(true);
        Ads::onInitialized([&](const std::string&) { ++successes; });
    }
    frame();
    EXPECT_EQ(successes, 3 + 3 + 3);  // three events, each heard by three subscriptions
    Ads::off(12345);                  // unknown ids are ignored

    int gone = 0;
    const Ads::ListenerId id = Ads::onInitialized([&](const std::string&) { ++gone; });
    Ads::off(id);
    Ads::initialize(true);
    frame();
    EXPECT_EQ(gone, 0);
}

TEST_F(AdServiceTest, ResetIsAFreshApplicationStartButKeepsTheLog) {
    Ads::initialize(true);
    Ads::setFill(K::Rewarded, false);
    Ads::setLatency(K::Interstitial, 10);
    Ads::loadInterstitial();
    Ads::showBanner(1);
    frame();
    take();
    Ads::showRewarded("15");  // a failure queued and never delivered

    Engine::start({});  // its start hook resets the service
    EXPECT_FALSE(Ads::initialized());
    EXPECT_EQ(Ads::pendingEvents(), 0u);
    EXPECT_TRUE(Ads::fill(K::Rewarded));
    Ads::initialize(true);
    Ads::loadInterstitial();
    frame();
    frame();
    EXPECT_TRUE(heard.empty());               // the test's listeners went with the reset
    EXPECT_TRUE(Ads::isInterstitialReady());  // latency back to 0
    EXPECT_FALSE(Ads::bannerVisible());
    EXPECT_EQ(Ads::requests().front(), "initialize consent=true");
    EXPECT_EQ(Ads::requests().back(), "interstitial.load");

    // A listener that resets the service while being called (an application start from a handler).
    int calls = 0;
    Ads::onInitialized([&](const std::string&) {
        ++calls;
        Ads::reset();
    });
    Ads::onInitialized([&](const std::string&) { ++calls; });
    Ads::initialize(true);
    Ads::initialize(true);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Ads::initialized());
    Engine::stop(false);
}

}  // namespace
}  // namespace sky
