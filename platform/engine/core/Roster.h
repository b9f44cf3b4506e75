#pragma once
// Roster: the enabled components of one kind, kept as they enable and disable, so a pass that needs all of
// them (the 3D pass's renderers, say) reads a list instead of walking the scene looking each one up.
//
// Each member remembers its place in an int of its own (`Slot`), so leaving is a swap with the last, not a
// search. Entries are handles: a scene that is killed says no goodbye, so readers skip the dead ones and
// prune() drops them. Order is not kept; readers that need one sort.
#include <algorithm>
#include <vector>

#include "platform/engine/core/Handle.h"

namespace sky {

template <class T, int T::*Slot>
class Roster {
  public:
    void add(T& t) {
        if (t.*Slot >= 0) return;
        // Now and then, so the dead of killed scenes cannot pile up; doubling keeps it cheap.
        if (items_.size() >= pruneAt_) {
            prune();
            pruneAt_ = std::max<size_t>(64, items_.size() * 2);
        }
        t.*Slot = static_cast<int>(items_.size());
        items_.emplace_back(&t);
    }
    void remove(T& t) {
        const int i = t.*Slot;
        if (i < 0 || i >= static_cast<int>(items_.size()) || items_[i].get() != &t) return;
        take(i);
        t.*Slot = -1;
    }
    // Drops the entries of components that are gone without leaving.
    void prune() {
        for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
            if (!items_[i]) take(i);
    }
    const std::vector<Handle<T>>& items() const { return items_; }

  private:
    void take(int i) {
        if (i + 1 < static_cast<int>(items_.size())) {
            items_[i] = items_.back();
            if (T* moved = items_[i].get()) moved->*Slot = i;
        }
        items_.pop_back();
    }
    std::vector<Handle<T>> items_;
    size_t pruneAt_ = 64;
};

}  // namespace sky
