// The console's ads.* commands and the "ads" log, as a script uses them.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/Console.h"
#include "platform/engine/core/Log.h"
#include "platform/services/AdService.h"

namespace sky {
namespace {

using Ads = AdService;

class AdServiceCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Ads::clearLog();
        console_.start();
    }
    void TearDown() override {
        console_.stop(false);
        Ads::clearLog();
        Log::setEcho(true);
    }
    Console::Reply run(const char* line) { return console_.execute(line); }
    // Frames as a script runs them. The explicit pump stands in for the engine's own until its frame loop
    // pumps the service; a second pump in a frame delivers nothing new, so it stays harmless after that.
    void frames(const char* line) {
        ok(line);
        Ads::pump();
    }
    void ok(const char* line) {
        const Console::Reply r = run(line);
        EXPECT_TRUE(r.ok) << line << ": " << r.text;
    }

    Console console_{Console::Config{}};
};

TEST_F(AdServiceCommandsTest, FillFinishAndTheRequestLog) {
    int paid = 0;
    std::string placement;
    Ads::onRewardedCompleted([&](const std::string& p) {
        ++paid;
        placement = p;
    });
    Ads::initialize(true);
    Ads::loadRewarded();
    ok("ads.fill rewarded false");
    frames("frames 2");
    EXPECT_FALSE(Ads::isRewardedReady());
    ok("ads.fill rewarded true");
    Ads::loadRewarded();
    frames("frames 1");
    ASSERT_TRUE(Ads::isRewardedReady());
    Ads::showRewarded("15");
    ok("ads.finishRewarded");
    EXPECT_EQ(paid, 0);  // on the main loop
    frames("frames 1");
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(placement, "15");
    const Console::Reply again = run("ads.finishRewarded");
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.text, "no rewarded video is on screen");

    ok("expect ads contains \"rewarded.show 15\"");
    ok("expect ads !contains \"refused\"");
    EXPECT_FALSE(run("expect ads contains \"interstitial.show\"").ok);
    ok("ads.clear");
    ok("expect ads !contains \"rewarded\"");
}

TEST_F(AdServiceCommandsTest, BadArgumentsSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"ads.fill video true", "no advert kind 'video'"},
        {"ads.fill banner yes", "'yes' is not true or false"},
        {"ads.fill banner", "takes 2 arguments, found 1"},
        {"ads.finishRewarded now", "takes no arguments"},
        {"ads.clear all", "takes no arguments"},
    };
    for (const Case& c : cases) {
        const Console::Reply r = run(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << c.line << ": " << r.text;
    }
    EXPECT_TRUE(Ads::fill(AdService::Kind::Banner));
}

}  // namespace
}  // namespace sky
