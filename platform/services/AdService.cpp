/*
 * Simulates adverts with one process-wide state: a request is logged, changes that state at once
 * and may queue events, which pump() delivers later. A load is a flag and a due time per kind;
 * completeLoads(), run near the start of pump(), turns due loads into loaded or failed by the fill
 * at that moment. Showing an interstitial or rewarded video uses up the loaded advert and occupies
 * one shared full-screen place. Listener changes made during delivery are settled when it ends,
 * and engine hooks reset the state at start and stop and pump it each frame.
 */
#include "platform/services/AdService.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"

namespace sky {

namespace {

// Must match the number of AdService::Kind values: index() turns a kind straight into an array
// position, and the fill initialiser needs one entry per kind.
constexpr int kKinds = 4;

int index(AdService::Kind k) {
    return static_cast<int>(k);
}

// loaded and loading can both be true, since a new load may start while an advert is ready. Its
// outcome overwrites loaded, so a failed reload also drops the advert that was there.
struct Slot {
    bool loaded = false;
    bool loading = false;
    double due = 0;        // unscaled time the load completes
    uint64_t askedAt = 0;  // pump count when asked: a load never completes in the pump it was asked in
};

// The placement is an owned copy, because the caller's string_view may be gone by the time pump()
// delivers.
struct Pending {
    AdService::Event event;
    std::string placement;
};

struct Entry {
    AdService::ListenerId id;
    AdService::Event event;
    AdService::Listener fn;
    // Cleared instead of erasing the entry while a delivery is running; pump() removes dead
    // entries afterwards.
    bool live = true;
};

struct State {
    bool initialized = false;
    bool consent = false;
    // All four are spelled out because {true} alone would leave the other three false.
    bool fill[kKinds] = {true, true, true, true};
    double latency[kKinds] = {0, 0, 0, 0};
    Slot slot[kKinds];  // banner, interstitial and rewarded load; native is fill only

    bool bannerShown = false;
    int bannerPosition = 0;
    bool nativeEnabled = false;
    bool nativeShown = false;
    std::string nativePlacement;
    bool iconEnabled = false;

    bool fullScreen = false;
    // Kept after the advert closes, like shownPlacement, so it tells what is on screen only while
    // fullScreen is true.
    AdService::Kind shownKind = AdService::Kind::Interstitial;
    std::string shownPlacement;

    uint64_t pumps = 0;
    std::vector<Pending> queue;
    std::vector<Pending> delivering;  // swapped with queue in pump(), keeping both buffers
    std::vector<Entry> listeners;
    std::vector<Entry> added;  // subscribed during delivery, joined after it
    AdService::ListenerId nextId = 1;
    bool inPump = false;
};

State& st() {
    static State s;
    return s;
}

// Held outside State so that reset(), which replaces the whole State, leaves the log alone.
std::vector<std::string>& requestLog() {
    static std::vector<std::string> lines;
    return lines;
}

// Appends to queue and not to delivering, so an event raised by a listener waits for the next
// pump.
void push(AdService::Event e, std::string placement = {}) {
    st().queue.push_back({e, std::move(placement)});
}

// Logs the request; false (and logged as refused) before initialisation.
bool request(std::string line) {
    if (!st().initialized) {
        line += " refused";
        requestLog().push_back(std::move(line));
        return false;
    }
    requestLog().push_back(std::move(line));
    return true;
}

// Fixes the due time from the latency set now; a later setLatency() does not move it. Fill is not
// looked at here but when the load completes.
void startLoad(AdService::Kind k) {
    State& s = st();
    Slot& slot = s.slot[index(k)];
    if (slot.loading) return;  // one load at a time; the pending one answers both requests
    slot.loading = true;
    slot.due = Time::unscaledTimeExact() + s.latency[index(k)];
    // A load asked for after pump 7, or by a listener during it, stores 7. Pump 8 raises the count
    // before checking, so it is the first that can complete the load, even with zero latency.
    slot.askedAt = s.pumps;
}

// Turning fill off hides a loaded advert without unloading it; turning it on again makes the same
// advert ready.
bool ready(AdService::Kind k) {
    const State& s = st();
    return s.slot[index(k)].loaded && s.fill[index(k)];
}

void closeFullScreen() {
    State& s = st();
    // Lets callers close without checking first, and keeps a second close from queueing a second
    // event.
    if (!s.fullScreen) return;
    s.fullScreen = false;
    push(s.shownKind == AdService::Kind::Rewarded ? AdService::Event::RewardedClosed
                                                  : AdService::Event::InterstitialClosed,
         s.shownPlacement);
}

void showFullScreen(AdService::Kind k, std::string_view placement) {
    State& s = st();
    const bool rewarded = k == AdService::Kind::Rewarded;
    // Checked before anything changes, so a failed show leaves an advert already on screen where
    // it is.
    if (!ready(k)) {
        push(rewarded ? AdService::Event::RewardedFailedToShow : AdService::Event::InterstitialFailedToShow,
             std::string(placement));
        return;
    }
    s.slot[index(k)].loaded = false;
    // Must come before shownKind and shownPlacement are overwritten, because the closing event is
    // built from them. With rewarded "a" on screen, showing interstitial "b" queues RewardedClosed
    // "a", then InterstitialShown "b".
    closeFullScreen();
    s.fullScreen = true;
    s.shownKind = k;
    s.shownPlacement.assign(placement);
    push(rewarded ? AdService::Event::RewardedShown : AdService::Event::InterstitialShown, s.shownPlacement);
}

void completeLoads(double now) {
    using E = AdService::Event;
    struct Outcome {
        AdService::Kind kind;
        E loaded, failed;
    };
    // Native has no row because it is never loaded; its visibility depends on fill and its own
    // flags.
    static constexpr Outcome kOutcomes[] = {
        {AdService::Kind::Banner, E::BannerLoaded, E::BannerFailed},
        {AdService::Kind::Interstitial, E::InterstitialLoaded, E::InterstitialLoadFailed},
        {AdService::Kind::Rewarded, E::RewardedLoaded, E::RewardedLoadFailed},
    };
    State& s = st();
    for (const Outcome& o : kOutcomes) {
        Slot& slot = s.slot[index(o.kind)];
        if (!slot.loading || slot.askedAt >= s.pumps || now < slot.due) continue;
        slot.loading = false;
        slot.loaded = s.fill[index(o.kind)];
        const bool banner = o.kind == AdService::Kind::Banner;
        // The banner position is read at completion: showBanner(0) followed by showBanner(1)
        // during the load gives one BannerLoaded with "1".
        push(slot.loaded ? o.loaded : o.failed, banner ? std::to_string(s.bannerPosition) : std::string());
    }
}

}  // namespace

// Writes to the log directly, since request() would refuse it while uninitialised. Calling it
// again updates the consent and queues another Initialized event.
void AdService::initialize(bool consent) {
    State& s = st();
    requestLog().push_back(consent ? "initialize consent=true" : "initialize consent=false");
    s.initialized = true;
    s.consent = consent;
    push(Event::Initialized);
}

bool AdService::initialized() {
    return st().initialized;
}
bool AdService::consent() {
    return st().consent;
}

void AdService::createBanner() {
    // The result is ignored because creating a banner changes no state here; the call just leaves
    // its log line.
    request("banner.create");
}

void AdService::showBanner(int position) {
    if (!request("banner.show " + std::to_string(position))) return;
    State& s = st();
    s.bannerShown = true;
    s.bannerPosition = position;
    // A banner that is already loaded is shown without a new load and so without a BannerLoaded
    // event. After a failed load, each further call tries again.
    if (!s.slot[index(Kind::Banner)].loaded) startLoad(Kind::Banner);
}

void AdService::hideBanner() {
    if (!request("banner.hide")) return;
    // The loaded banner and any load in progress are kept, so showing it again need not start
    // over.
    st().bannerShown = false;
}

void AdService::loadInterstitial() {
    if (request("interstitial.load")) startLoad(Kind::Interstitial);
}

bool AdService::isInterstitialReady() {
    return ready(Kind::Interstitial);
}

void AdService::showInterstitial(std::string_view placement) {
    // A show refused for lack of initialisation queues no event, whereas one that finds no ready
    // advert queues InterstitialFailedToShow.
    if (request("interstitial.show " + std::string(placement))) showFullScreen(Kind::Interstitial, placement);
}

void AdService::loadRewarded() {
    if (request("rewarded.load")) startLoad(Kind::Rewarded);
}

bool AdService::isRewardedReady() {
    return ready(Kind::Rewarded);
}

void AdService::showRewarded(std::string_view placement) {
    if (request("rewarded.show " + std::string(placement))) showFullScreen(Kind::Rewarded, placement);
}

void AdService::enableNative() {
    if (request("native.enable")) st().nativeEnabled = true;
}

void AdService::disableNative() {
    if (request("native.disable")) st().nativeEnabled = false;
}

// Works whether or not native adverts are enabled: the two flags are independent, and
// nativeVisible() requires both, so their order does not matter.
void AdService::showNative(std::string_view placement) {
    if (!request("native.show " + std::string(placement))) return;
    st().nativeShown = true;
    st().nativePlacement.assign(placement);
}

void AdService::hideNative() {
    if (request("native.hide")) st().nativeShown = false;
}

void AdService::enableIcon() {
    if (request("icon.enable")) st().iconEnabled = true;
}

void AdService::disableIcon() {
    if (request("icon.disable")) st().iconEnabled = false;
}

void AdService::finishRewarded() {
    State& s = st();
    if (!s.fullScreen || s.shownKind != Kind::Rewarded) {
        Log::warning("ads: finishRewarded, but no rewarded video is on screen");
        return;
    }
    // Queued before closing, so listeners hear of the reward before RewardedClosed for the same
    // placement.
    push(Event::RewardedCompleted, s.shownPlacement);
    closeFullScreen();
}

void AdService::closeShown() {
    closeFullScreen();
}

bool AdService::bannerVisible() {
    const State& s = st();
    return s.bannerShown && ready(Kind::Banner);
}
int AdService::bannerPosition() {
    return st().bannerPosition;
}
bool AdService::nativeVisible() {
    const State& s = st();
    return s.nativeEnabled && s.nativeShown && s.fill[index(Kind::Native)];
}
const std::string& AdService::nativePlacement() {
    return st().nativePlacement;
}
bool AdService::iconVisible() {
    return st().iconEnabled;
}
bool AdService::fullScreenShown() {
    return st().fullScreen;
}
AdService::Kind AdService::shownKind() {
    return st().shownKind;
}
const std::string& AdService::shownPlacement() {
    return st().shownPlacement;
}

// A setting and not a request: it is not logged and works before initialisation. It also decides
// the outcome of a load already under way.
void AdService::setFill(Kind kind, bool fill) {
    st().fill[index(kind)] = fill;
}
bool AdService::fill(Kind kind) {
    return st().fill[index(kind)];
}
void AdService::setLatency(Kind kind, double seconds) {
    // Negative values become 0, and so does NaN, because NaN > 0 is false.
    st().latency[index(kind)] = seconds > 0 ? seconds : 0;
}

// The match is exact and case-sensitive; kind is left untouched when the name is unknown.
bool AdService::parseKind(std::string_view name, Kind& kind) {
    static constexpr std::pair<std::string_view, Kind> kNames[] = {{"banner", Kind::Banner},
                                                                   {"interstitial", Kind::Interstitial},
                                                                   {"rewarded", Kind::Rewarded},
                                                                   {"native", Kind::Native}};
    for (const auto& [n, k] : kNames)
        if (n == name) {
            kind = k;
            return true;
        }
    return false;
}

AdService::ListenerId AdService::on(Event event, Listener fn) {
    State& s = st();
    const ListenerId id = s.nextId++;
    // An empty function gets an id but no entry, as calling an empty std::function would throw. A
    // later off() with that id finds nothing.
    if (!fn) return id;
    // During delivery the listener list must not grow: the function being called lives in it.
    (s.inPump ? s.added : s.listeners).push_back({id, event, std::move(fn)});
    return id;
}

void AdService::off(ListenerId id) {
    State& s = st();
    // A listener subscribed during the current delivery is still in added, so both lists are
    // searched.
    for (auto* list : {&s.listeners, &s.added}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->id != id) continue;
            if (s.inPump)
                it->live = false;  // a listener may be removing itself while it runs
            else
                list->erase(it);
            return;
        }
    }
}

void AdService::pump() {
    State& s = st();
    // A pump() called by a listener returns here, before it is counted or can disturb the delivery
    // in progress.
    if (s.inPump) return;
    ++s.pumps;
    completeLoads(Time::unscaledTimeExact());
    if (s.queue.empty()) return;

    s.delivering.swap(s.queue);
    s.inPump = true;
    for (size_t e = 0; e < s.delivering.size(); ++e) {
        // The reference stays valid while listeners run, because new events go to queue and
        // delivering is not changed until the loop ends.
        const Pending& ev = s.delivering[e];
        for (size_t i = 0; i < s.listeners.size(); ++i) {
            Entry& l = s.listeners[i];
            // live is tested just before each call, so a listener removed by an earlier one is
            // skipped even for the event being delivered.
            if (l.live && l.event == ev.event) l.fn(ev.placement);
        }
    }
    s.inPump = false;
    s.delivering.clear();

    std::erase_if(s.listeners, [](const Entry& l) { return !l.live; });
    // Joined in subscription order behind the existing listeners. They get no event of the batch
    // just delivered, and those removed in the meantime are dropped.
    for (Entry& l : s.added)
        if (l.live) s.listeners.push_back(std::move(l));
    s.added.clear();
}

size_t AdService::pendingEvents() {
    return st().queue.size();
}

const std::vector<std::string>& AdService::requests() {
    return requestLog();
}

// A plain substring search, so "interstitial.show" also matches a line that ends in " refused".
bool AdService::requestsContain(std::string_view text) {
    const auto& lines = requestLog();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void AdService::clearLog() {
    requestLog().clear();
}

void AdService::reset() {
    State& s = st();
    State fresh;
    fresh.pumps = s.pumps;  // keeps "not in the pump it was asked in" true across a reset
    if (s.inPump) {
        // Called from a listener: the one running must outlive this, so the lists (moved, so their elements
        // stay where they are) are emptied when the delivery ends.
        for (Entry& l : s.listeners) l.live = false;
        fresh.listeners = std::move(s.listeners);
        fresh.delivering = std::move(s.delivering);
        // Kept true so that the pump() still on the stack goes on treating the lists as in use.
        // Its remaining events reach nobody, as the old entries are all dead.
        fresh.inPump = true;
    }
    s = std::move(fresh);
}

namespace {
// The initialiser runs during static initialisation and registers the hooks as a side effect; the
// bool exists just to give it a place to run.
[[maybe_unused]] const bool kHooked = [] {
    Engine::addStartHook([] { AdService::reset(); });
    Engine::addStopHook([](bool) { AdService::reset(); });
    Engine::addFrameHook([] { AdService::pump(); });
    return true;
}();
}  // namespace

}  // namespace sky
