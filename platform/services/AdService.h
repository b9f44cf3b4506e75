#pragma once
// AdService: the ad-mediation service, simulated and local (no network). The game initialises it with the
// player's consent, then asks for a banner, interstitials, rewarded videos, and native and icon adverts.
//
// Every request goes into a request log, one line each ("interstitial.show 4"), which the console reads.
// Asking whether an advert is ready is not a request. Before initialise() every request is refused: it is
// logged with " refused" after it and does nothing else.
//
// The simulation: fill (per kind, true at start) says from now on whether adverts of that kind are ready
// and whether loads succeed; an advert is ready when a load of it succeeded and its fill is still true.
// A load completes `latency` seconds of unscaled time after the request (0 by default: at the next frame).
// Showing a ready interstitial or rewarded video takes it (load another for the next show) and puts it on
// screen until the player closes it (closeShown) or, for a rewarded video, watches it to the end
// (finishRewarded: completed, then closed). Showing one while another is on screen closes the first.
//
// Events (initialised, loaded, shown, failed, completed, closed) are queued and delivered to listeners on
// the main loop by pump(), once a frame, never from inside the request that caused them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AdService {
  public:
    enum class Kind { Banner, Interstitial, Rewarded, Native };
    enum class Event {
        Initialized,
        BannerLoaded,
        BannerFailed,
        InterstitialLoaded,
        InterstitialLoadFailed,
        InterstitialShown,
        InterstitialFailedToShow,
        InterstitialClosed,
        RewardedLoaded,
        RewardedLoadFailed,
        RewardedShown,
        RewardedFailedToShow,
        RewardedCompleted,  // the reward: the video was watched to its end
        RewardedClosed,
    };
    // The placement of the advert the event is about ("" for initialisation and loads; the banner's
    // position as text for banner events).
    using Listener = std::function<void(const std::string& placement)>;
    using ListenerId = int64_t;

    static void initialize(bool consent);
    static bool initialized();
    static bool consent();

    static void createBanner();
    static void showBanner(int position);  // loads the banner when it has none
    static void hideBanner();

    static void loadInterstitial();
    static bool isInterstitialReady();
    static void showInterstitial(std::string_view placement);

    static void loadRewarded();
    static bool isRewardedReady();
    static void showRewarded(std::string_view placement);

    static void enableNative();
    static void disableNative();
    static void showNative(std::string_view placement);
    static void hideNative();

    static void enableIcon();
    static void disableIcon();

    // The player, in front of the advert on screen (the window's placeholder, the console).
    static void finishRewarded();  // a rewarded video on screen completes, then closes
    static void closeShown();      // the advert on screen closes; a rewarded video without its reward

    // What is on screen, for the window's placeholder.
    static bool bannerVisible();  // shown and loaded
    static int bannerPosition();  // 0 the top of the screen, else the bottom
    // The banner's strip as fractions of the screen: centred across, this wide and this high. Screens
    // keep their controls out of it.
    static constexpr float kBannerWidth = 0.6f, kBannerHeight = 0.09f;
    static bool nativeVisible();  // enabled, shown and filled
    static const std::string& nativePlacement();
    static bool iconVisible();
    static bool fullScreenShown();  // an interstitial or rewarded video
    static Kind shownKind();
    static const std::string& shownPlacement();

    // The simulation's settings; kept until reset().
    static void setFill(Kind kind, bool fill);
    static bool fill(Kind kind);
    static void setLatency(Kind kind, double seconds);
    static bool parseKind(std::string_view name,
                          Kind& kind);  // "banner", "interstitial", "rewarded", "native"

    // Listeners are called in the order they subscribed; the same function may subscribe more than once and
    // is then called as often. Subscribing or unsubscribing from inside a listener is safe.
    static ListenerId on(Event event, Listener fn);
    static void off(ListenerId id);  // unknown or already removed ids are ignored
    static ListenerId onInitialized(Listener fn) { return on(Event::Initialized, std::move(fn)); }
    static ListenerId onBannerLoaded(Listener fn) { return on(Event::BannerLoaded, std::move(fn)); }
    static ListenerId onBannerFailed(Listener fn) { return on(Event::BannerFailed, std::move(fn)); }
    static ListenerId onInterstitialLoaded(Listener fn) {
        return on(Event::InterstitialLoaded, std::move(fn));
    }
    static ListenerId onInterstitialLoadFailed(Listener fn) {
        return on(Event::InterstitialLoadFailed, std::move(fn));
    }
    static ListenerId onInterstitialShown(Listener fn) { return on(Event::InterstitialShown, std::move(fn)); }
    static ListenerId onInterstitialFailedToShow(Listener fn) {
        return on(Event::InterstitialFailedToShow, std::move(fn));
    }
    static ListenerId onInterstitialClosed(Listener fn) {
        return on(Event::InterstitialClosed, std::move(fn));
    }
    static ListenerId onRewardedLoaded(Listener fn) { return on(Event::RewardedLoaded, std::move(fn)); }
    static ListenerId onRewardedLoadFailed(Listener fn) {
        return on(Event::RewardedLoadFailed, std::move(fn));
    }
    static ListenerId onRewardedShown(Listener fn) { return on(Event::RewardedShown, std::move(fn)); }
    static ListenerId onRewardedFailedToShow(Listener fn) {
        return on(Event::RewardedFailedToShow, std::move(fn));
    }
    static ListenerId onRewardedCompleted(Listener fn) { return on(Event::RewardedCompleted, std::move(fn)); }
    static ListenerId onRewardedClosed(Listener fn) { return on(Event::RewardedClosed, std::move(fn)); }

    // Once a frame, on the main loop: completes the loads that are due, then delivers the events queued
    // before this call. Events raised by listeners wait for the next pump.
    static void pump();
    static size_t pendingEvents();

    // The request log lasts across application restarts; clearLog() empties it (between scripts).
    static const std::vector<std::string>& requests();
    static bool requestsContain(std::string_view text);
    static void clearLog();

    // An application start: uninitialised, nothing loaded or shown, default fill and latency, no listeners,
    // no queued events. Installed as an engine start hook.
    static void reset();
};

}  // namespace sky
