/*
 * Checks the ad handler by reading the text lines that the ad service logs for its requests.
 * Answers don't come at once: a test asks through Q, calls pump() so that the service delivers its
 * events, then compares AdService::requests() with the expected lines. The service and analytics
 * logs are static and outlive a test, so the fixture clears both before and after it. Tests that
 * need a running service call started(), which also empties the service log to keep start-up
 * requests out of the comparison.
 */
#include "game/ads/QuarnAdHandler.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsRecorder.h"
#include "tests/unit/EngineTest.h"

namespace sky {
namespace {

// Stands in for the gameplay controller: counts the rewards it is paid.
class RewardProbe : public Component {
    SKY_COMPONENT(RewardProbe, Component)
  public:
    int rewards = 0;
    void testReward() { ++rewards; }
    // Reflected under its name because one form of subscription below passes the component without
    // a method pointer.
    static void reflect(Reflector<RewardProbe>& r) { r.method("testReward", &RewardProbe::testReward); }
};
SKY_REGISTER(RewardProbe)

using Q = QuarnAdHandler;

class QuarnAdHandlerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        AdService::clearLog();
        AnalyticsRecorder::clearLog();
    }
    void TearDown() override {
        // The engine goes down first, so lines logged during the teardown are cleared too.
        EngineTest::TearDown();
        AdService::clearLog();
        AnalyticsRecorder::clearLog();
    }
    // The service answers at the next pump, once a frame.
    static void pump() {
        Time::beginFrame(1.0 / 60);
        AdService::pump();
    }
    static int count(const std::string& line) {
        // Whole lines are compared, so "banner.show 1 refused" does not count as "banner.show 1".
        const auto& r = AdService::requests();
        return static_cast<int>(std::count(r.begin(), r.end(), line));
    }
    static void started() {
        Q::initializeSDK(true);
        pump();  // initialised: banner and reload subscriptions
        AdService::clearLog();
    }
};

TEST_F(QuarnAdHandlerTest, EveryStartAddsOneMoreSuccessHandlerButTheBannerViewIsMadeOnce) {
    Q::initializeSDK(true);
    Q::initializeSDK(true);
    Q::initializeSDK(true);
    EXPECT_EQ(count("initialize consent=true"), 3);
    EXPECT_EQ(count("banner.create"), 1);
    EXPECT_TRUE(Q::bannerView);
    EXPECT_TRUE(GameConstants::oneTimeCheck);
    EXPECT_EQ(AnalyticsRecorder::lines(), std::vector<std::string>{"init"});
    pump();
    pump();
    // Each of the three queued initialised events runs all three handlers.
    EXPECT_EQ(count("banner.show 1"), 9);
}

TEST_F(QuarnAdHandlerTest, BeforeTheServiceStartsRequestsAreRefusedAndNoBannerViewExists) {
    Q::showBanner();
    Q::showPauseInterstitial();
    EXPECT_FALSE(Q::bannerView);
    // A refused request is still logged, with a suffix, which shows that both calls got as far as
    // the service.
    EXPECT_EQ(AdService::requests(),
              (std::vector<std::string>{"banner.show 1 refused", "interstitial.load refused"}));
}

TEST_F(QuarnAdHandlerTest, AnInterstitialThatIsNotReadyIsReplacedByALoadAndEachShowLoadsTheNext) {
    struct Case {
        void (*show)();
        const char* line;
    };
    const Case cases[] = {{Q::showPlayButtonInterstitial, "interstitial.show 2"},
                          {Q::showSuccessInterstitial, "interstitial.show 4"},
                          {Q::showFailureInterstitial, "interstitial.show 5"},
                          {Q::showPauseInterstitial, "interstitial.show 6"}};
    started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Ends the ad that the previous round left showing, before fill is switched off for this
        // one.
        AdService::closeShown();
        pump();
        AdService::setFill(AdService::Kind::Interstitial, false);
        AdService::clearLog();
        // With fill off there is no ready ad, so the same call that shows one further down logs a
        // load and no show.
        c.show();
        EXPECT_EQ(AdService::requests(), std::vector<std::string>{"interstitial.load"});
        AdService::setFill(AdService::Kind::Interstitial, true);
        Q::loadInterstitial(0);
        pump();  // loaded
        // Drops the load made just above, so the load expected below can only be the one that
        // follows the show.
        AdService::clearLog();
        c.show();
        pump();  // shown: the next one is asked for
        EXPECT_EQ(AdService::requests(), (std::vector<std::string>{c.line, "interstitial.load"}));
    }
}

TEST_F(QuarnAdHandlerTest, ARewardedVideoIsShownAtFifteenOnlyWhenReady) {
    started();
    AdService::setFill(AdService::Kind::Rewarded, false);
    EXPECT_FALSE(Q::isRewardVideoAvailable());
    Q::showRewardVideo();
    EXPECT_EQ(AdService::requests(), std::vector<std::string>{"rewarded.load"});
    AdService::setFill(AdService::Kind::Rewarded, true);
    pump();  // the load answers
    // Loads again with fill already on, so that readiness does not depend on how the earlier load
    // was answered.
    Q::loadRewardVideo();
    pump();
    ASSERT_TRUE(Q::isRewardVideoAvailable());
    AdService::clearLog();
    Q::showRewardVideo();
    pump();
    EXPECT_EQ(AdService::requests(), (std::vector<std::string>{"rewarded.show 15", "rewarded.load"}));
}

// A finished video pays the live owner once per subscription, never a destroyed one, and nobody after
// the subscription is gone.
TEST_F(QuarnAdHandlerTest, TheRewardReachesOnlyALiveSubscribedOwner) {
    Scene& s = *Engine::scene();
    auto* kept = s.createObject("kept")->addComponent<RewardProbe>();
    auto* gone = s.createObject("gone")->addComponent<RewardProbe>();
    Handle<RewardProbe> goneHandle(gone);
    // The same owner subscribes in both forms, so one finished video must raise its count by two.
    const auto byName = Q::subscribeRewardCompleted(*kept);
    const auto byMember = Q::subscribeRewardCompleted(*kept, &RewardProbe::testReward);
    Q::subscribeRewardCompleted(*gone);
    Q::subscribeRewardCompleted(*gone, &RewardProbe::testReward);
    s.destroy(gone->object());
    // The destroyed object is gone only after a frame has run; the assertion below makes sure of
    // that before any video is watched.
    Engine::frame();
    ASSERT_FALSE(goneHandle);

    started();
    auto watch = [] {
        // Load, show and finish are each followed by a pump, because each step relies on the
        // service having answered the one before.
        Q::loadRewardVideo();
        pump();
        Q::showRewardVideo();
        pump();
        AdService::finishRewarded();
        pump();
    };
    watch();
    EXPECT_EQ(kept->rewards, 2);
    Q::unsubscribeRewardCompleted(byName);
    Q::unsubscribeRewardCompleted(byMember);
    Q::unsubscribeRewardCompleted(byMember);  // twice is harmless
    // This video also runs to its end, so a count still at 2 means that both subscriptions are
    // really gone.
    watch();
    EXPECT_EQ(kept->rewards, 2);
}

}  // namespace
}  // namespace sky
