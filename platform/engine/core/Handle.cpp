/*
 * Hands out slots of one process-wide table and recycles freed ones through a list linked by
 * nextFree, the last freed being reused first.
 */
#include "platform/engine/core/Handle.h"

namespace sky {

namespace {
uint32_t& freeHead() {
    static uint32_t head = 0;  // 0 = none; slot 0 is reserved so index 0 never resolves
    return head;
}
size_t& live() {
    static size_t n = 0;
    return n;
}
}  // namespace

std::vector<Registry::Slot>& Registry::slots() {
    static std::vector<Slot> s(1);
    return s;
}

Ref Registry::add(Base* target) {
    auto& s = slots();
    uint32_t index = freeHead();
    if (index) {
        freeHead() = s[index].nextFree;
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].ptr = target;
    ++live();
    return {index, s[index].gen};
}

void Registry::remove(Ref ref) {
    auto& s = slots();
    // A stale or repeated removal stops here; otherwise the slot could enter the free list twice
    // and be given to two targets.
    if (ref.index == 0 || ref.index >= s.size() || s[ref.index].gen != ref.gen) return;
    Slot& slot = s[ref.index];
    slot.ptr = nullptr;
    // Wraps from 4294967295 to 1, skipping the 0 of a default Ref.
    if (++slot.gen == 0) slot.gen = 1;
    slot.nextFree = freeHead();
    freeHead() = ref.index;
    --live();
}

size_t Registry::liveCount() {
    return live();
}

}  // namespace sky
