#pragma once
// Animation: the legacy clip player. Named clips with lengths, played one at a time or cross-faded, with a
// queue of clips that start when everything else has stopped. Like Animator there is no skeleton: what
// plays is the clips' times and weights.
//
// Clips come from the reflected `clips` list, one "name:length" (seconds) per entry, optionally
// ":loop" or ":once" after it; entries without a mode follow `wrapMode`.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Animation : public Component {
    SKY_COMPONENT(Animation, Component)
  public:
    enum class WrapMode { Default = 0, Once = 1, Loop = 2 };

    struct Clip {
        std::string name;
        float length = 1;  // seconds
        WrapMode wrapMode = WrapMode::Default;
        float speed = 1;
        float time = 0;  // seconds into the current pass
        float weight = 0;
        bool playing = false;
        float normalizedTime() const { return time / length; }
    };

    // ---- reflected
    std::string clip;  // the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;
    static void reflect(Reflector<Animation>& r);

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    std::vector<std::string> clipList() const;
    void setClipList(std::vector<std::string> entries);  // bad entries are logged and left out
    bool addClip(std::string name, float length, WrapMode mode = WrapMode::Default);

    // ---- playing (an unknown clip is refused with a warning)
    bool play(std::string_view name);  // stops the others; a clip already playing goes on where it is
    bool play();                       // the default clip
    bool crossFade(std::string_view name, float fade = 0.3f);
    bool playQueued(std::string_view name);  // once nothing else plays
    void stop();
    void stop(std::string_view name);
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const;
    Clip* getClip(std::string_view name);
    const Clip* getClip(std::string_view name) const;
    bool hasClip(std::string_view name) const { return getClip(name) != nullptr; }
    size_t clipCount() const { return clips_.size(); }
    size_t queued() const { return queue_.size(); }
    // The clips playing now, in clip order, ", " between (reflected read-only as `playing`).
    std::string playingList() const;

    // ---- driven by AnimWorld
    void advance(float dt);

  private:
    struct Slot {
        Clip clip;
        float target = 0;  // weight it fades to
        float rate = 0;    // weight per second
    };
    static constexpr size_t kMaxQueue = 32;

    Slot* slot(std::string_view name);
    Slot* known(std::string_view name, const char* what);
    bool loops(const Clip& c) const;
    void start(Slot& s);
    void halt(Slot& s);
    void playNow(Slot& s);
    std::string where() const;
    void refusePlaying(std::string s);

    std::vector<Slot> clips_;
    std::vector<int> queue_;
    std::vector<std::string> warned_;
};

}  // namespace sky
