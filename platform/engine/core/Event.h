#pragma once
// Event: listeners told of something, each a component and one of its member functions, called in the
// order they subscribed. Listeners are weak: one whose component is gone is skipped and dropped.
// Subscribing the same listener twice calls it twice; unsubscribe takes one entry away. A listener may
// subscribe or unsubscribe while the event is being raised; new ones hear the next raise. Raising
// allocates nothing.
#include <cstddef>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

template <class... Args>
class Event {
  public:
    template <class C>
    void subscribe(C& listener, void (C::*fn)(Args...)) {
        entries_.push_back({Handle<Component>(static_cast<Component&>(listener)),
                            static_cast<void (Component::*)(Args...)>(fn)});
    }
    template <class C>
    void unsubscribe(C& listener, void (C::*fn)(Args...)) {
        const Handle<Component> who(static_cast<Component&>(listener));
        const auto f = static_cast<void (Component::*)(Args...)>(fn);
        for (Entry& e : entries_)
            if (e.who.ref() == who.ref() && e.fn == f && e.fn) {
                e.fn = nullptr;  // dropped after any raise in progress
                break;
            }
        if (!raising_) compact();
    }
    void raise(Args... args) {
        ++raising_;
        const size_t n = entries_.size();  // those subscribed during the raise wait for the next
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (!e.fn) continue;
            Component* c = e.who.get();
            if (!c) {
                e.fn = nullptr;
                continue;
            }
            const auto fn = e.fn;
            (c->*fn)(args...);
        }
        if (--raising_ == 0) compact();
    }
    // Anyone still there to hear it.
    bool hasListeners() const {
        for (const Entry& e : entries_)
            if (e.fn && e.who.get()) return true;
        return false;
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.fn && e.who.get() ? 1 : 0;
        return n;
    }
    void clear() {
        if (raising_)
            for (Entry& e : entries_) e.fn = nullptr;
        else
            entries_.clear();
    }

  private:
    struct Entry {
        Handle<Component> who;
        void (Component::*fn)(Args...);
    };
    void compact() {
        size_t out = 0;
        for (Entry& e : entries_)
            if (e.fn && e.who.get()) entries_[out++] = e;
        entries_.resize(out);
    }
    std::vector<Entry> entries_;
    int raising_ = 0;
};

}  // namespace sky
