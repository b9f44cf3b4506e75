#pragma once
// BulletHeap: the memory Bullet's small pieces come from (broadphase proxies, tree nodes, shapes, pair
// algorithms). Bullet makes and frees such pieces whenever a body or collider joins or leaves the world and
// whenever its broadphase moves a proxy between its trees; kept on free lists by size, a warm scene that
// keeps spawning shots and pedestrians takes them back from the lists and goes to the system heap no more.
// Larger blocks (arrays Bullet grows) go to the system heap as before.
//
// Installed once, through Bullet's allocator hooks, by the first physics world; blocks Bullet took from
// the system heap before that are handed back to it.
#include <cstddef>
#include <cstdint>

namespace sky {

class BulletHeap {
  public:
    static void install();
    // Blocks taken from the system heap for Bullet since the start: slabs of small pieces and large blocks.
    static uint64_t systemAllocations();
    // Called with the size of each block taken from the system heap (benchmarks trace them); nullptr: none.
    static void setWatcher(void (*watcher)(std::size_t));
};

}  // namespace sky
