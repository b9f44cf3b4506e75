#pragma once
// QuarnAdHandler: when the game asks the ad service for which advert, at which placement. Static, lives
// for the whole process.
//
//   initializeSDK(consent)        start the ad service; the first call also makes the banner view and
//                                 starts analytics (GameConstants::oneTimeCheck guards that)
//   initSuccess()                 run by the service's initialised event: banner, reload subscriptions
//   showInitBanner/showBanner     banner at placement 1;  hideBanner
//   loadInterstitial(placement)   load one (the placement is not used)
//   show*Interstitial()           play button 2, success 4, failure 5, pause 6: shown when one is ready,
//                                 else a load is asked for instead
//   loadRewardVideo/showRewardVideo/isRewardVideoAvailable   rewarded video at placement 15
//   showNative(placement)/hideNative()                       the native advert
//   subscribeRewardCompleted(owner, method)                  a finished rewarded video calls owner.method
//   unsubscribeRewardCompleted(id)                           (weak: a destroyed owner is never called)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Reflect.h"

namespace sky {

class Component;

class QuarnAdHandler {
    SKY_STATIC_CLASS(QuarnAdHandler)
  public:
    // Placements.
    static constexpr int kMainMenu = 1;
    static constexpr int kSelectionScene = 2;
    static constexpr int kOnSuccess = 4;
    static constexpr int kOnFailure = 5;
    static constexpr int kOnPause = 6;
    static constexpr int kOnReward = 15;
    static constexpr int kNativeDefault = 27;

    static void initializeSDK(bool consent);
    static void initSuccess();

    static void showInitBanner();
    static void showBanner();
    static void hideBanner();

    static void loadInterstitial(int placement);
    static void showPlayButtonInterstitial();
    static void showSuccessInterstitial();
    static void showFailureInterstitial();
    static void showPauseInterstitial();

    static void loadRewardVideo();
    static void showRewardVideo();
    static bool isRewardVideoAvailable();

    static void showNative(int placement);
    static void hideNative();

    // Each rewarded video watched to its end calls the reflected, argument-less `method` of `owner` while
    // the owner lives. Returns the id for unsubscribeRewardCompleted; unknown ids are ignored.
    using Subscription = int64_t;
    static Subscription subscribeRewardCompleted(const Component& owner,
                                                 std::string_view method = "testReward");
    // The same with a member function: subscribeRewardCompleted(*this, &GamePlayManager::testReward).
    template <class T>
    static Subscription subscribeRewardCompleted(const T& owner, void (T::*fn)()) {
        return addRewardListener([h = Handle<T>(owner), fn] {
            if (T* t = h.get()) (t->*fn)();
        });
    }
    static void unsubscribeRewardCompleted(Subscription id);

    static bool bannerView;  // the banner view exists (made once per process)

    // What starts with the first initializeSDK besides the banner: the analytics wrapper registers its
    // start here from its own file, so the adverts do not depend on the game flow. Kept across resets.
    using StartStep = void (*)(int consent);
    static void startAlongside(StartStep step) { alongside_ = step; }

    static void reflect(StaticReflector& r);
    static void reset();  // an application start: no banner view, no subscriptions

  private:
    static Subscription addRewardListener(std::function<void()> fn);
    static inline StartStep alongside_ = nullptr;
};

}  // namespace sky
