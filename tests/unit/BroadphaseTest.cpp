// The broadphase's stretched boxes: a body moving through a row of static boxes is paired with every box
// its exact bounds touch, on the step they touch, however it moves, while a steady mover is re-sorted in the
// tree only every few steps and a car bobbing on its springs above the road is never paired with it; box
// queries find what the library's own walk of the trees finds.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/physics/Broadphase.h"

using namespace sky;

namespace {

struct Motion {
    const char* name;
    btVector3 size, start, step;  // a step is a move per step; a jump every 10 steps adds `jump`
    btVector3 jump;
    float bob;  // up and down by this much every other step
    unsigned maxResorts;
};

TEST(Broadphase, PairsEveryTouchOnItsStepAndResortsRarely) {
    const Motion motions[] = {
        {"slow car along the row", {4, 1.5f, 2}, {-6, 0.62f, 0}, {0.2f, 0, 0}, {0, 0, 0}, 0.01f, 50},
        {"diagonal", {2, 2, 2}, {-6, 0.5f, -3}, {0.15f, 0, 0.03f}, {0, 0, 0}, 0, 50},
        {"fast and small", {0.2f, 0.2f, 0.2f}, {-6, 0.5f, 0}, {1.3f, 0, 0.01f}, {0, 0, 0}, 0, 300},
        {"jumping about", {1, 1, 1}, {-6, 0.5f, 0}, {0.1f, 0, 0}, {7, 0, 0.05f}, 0, 300},
    };
    for (const Motion& m : motions) {
        SCOPED_TRACE(m.name);
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        Broadphase bp;
        // The road below everything, and a row of 1 m boxes 3 m apart along x, enough to be rebuilt whole.
        const btVector3 roadMin(-10, -1, -10), roadMax(400, 0, 10);
        std::vector<btBroadphaseProxy*> statics{
            bp.createProxy(roadMin, roadMax, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher)};
        std::vector<btVector3> lo{roadMin}, hi{roadMax};
        for (int i = 0; i < 120; ++i) {
            lo.emplace_back(3.f * i, 0.f, 0.5f);
            hi.push_back(lo.back() + btVector3(1, 1, 1));
            statics.push_back(
                bp.createProxy(lo.back(), hi.back(), BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
        }
        btVector3 at = m.start;
        btBroadphaseProxy* mover =
            bp.createProxy(at, at + m.size, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher);
        bp.calculateOverlappingPairs(&dispatcher);
        const unsigned resortsBefore = bp.m_updates_done;
        int touches = 0;
        for (int s = 1; s <= 300; ++s) {
            at += m.step;
            if (s % 10 == 0) at += m.jump;
            const btVector3 bob(0, s % 2 ? m.bob : 0, 0);
            const btVector3 moverLo = at + bob, moverHi = at + bob + m.size;
            bp.setAabb(mover, moverLo, moverHi, &dispatcher);
            bp.calculateOverlappingPairs(&dispatcher);
            for (size_t k = 0; k < statics.size(); ++k) {
                const bool touching = TestAabbAgainstAabb2(moverLo, moverHi, lo[k], hi[k]);
                const bool paired = bp.getOverlappingPairCache()->findPair(mover, statics[k]) != nullptr;
                if (touching) ++touches;
                ASSERT_TRUE(!touching || paired) << "step " << s << ", box " << k;
                if (k == 0) {
                    EXPECT_FALSE(paired) << "step " << s << ": paired with the road below";
                }
            }
        }
        EXPECT_GT(touches, 20);
        EXPECT_LE(bp.m_updates_done - resortsBefore, m.maxResorts);
        for (btBroadphaseProxy* p : statics) bp.destroyProxy(p, &dispatcher);
        bp.destroyProxy(mover, &dispatcher);
    }
}

}  // namespace

// Box queries find exactly the proxies the library's own walk finds, in the same order, in both trees:
// movers stretched ahead, resting ones, one huge ground box, and boxes that touch nothing.
TEST(Broadphase, BoxQueriesFindWhatTheLibraryWalkFinds) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    Broadphase bp;
    unsigned rng = 12345;
    auto next = [&rng] {
        rng = rng * 1664525u + 1013904223u;
        return static_cast<float>(rng >> 8) / 16777216.f;
    };
    std::vector<btBroadphaseProxy*> proxies{
        bp.createProxy({-500, -1, -500}, {500, 0, 500}, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher)};
    for (int i = 0; i < 600; ++i) {
        const btVector3 lo(next() * 400 - 200, next() * 4, next() * 400 - 200);
        const btVector3 size(0.2f + next() * 6, 0.2f + next() * 3, 0.2f + next() * 6);
        proxies.push_back(bp.createProxy(lo, lo + size, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    }
    bp.calculateOverlappingPairs(&dispatcher);
    for (int s = 0; s < 10; ++s) {  // a third keep moving, the rest come to rest in the other tree
        for (size_t i = 1; i < proxies.size(); i += 3) {
            const btVector3 step(0.3f, 0, 0.1f * s);
            bp.setAabb(proxies[i], proxies[i]->m_aabbMin + step, proxies[i]->m_aabbMax + step, &dispatcher);
        }
        bp.calculateOverlappingPairs(&dispatcher);
    }
    ASSERT_GT(bp.m_sets[0].m_leaves, 0);
    ASSERT_GT(bp.m_sets[1].m_leaves, 0);

    struct Found : btBroadphaseAabbCallback {
        std::vector<const btBroadphaseProxy*> seen;
        bool process(const btBroadphaseProxy* p) override {
            seen.push_back(p);
            return true;
        }
    };
    size_t total = 0;
    for (int q = 0; q < 300; ++q) {
        const btVector3 lo(next() * 440 - 220, next() * 5 - 1, next() * 440 - 220);
        const btVector3 hi = lo + btVector3(next() * 30, next() * 4, next() * 30);
        Found ours, library;
        bp.aabbTest(lo, hi, ours);
        bp.btDbvtBroadphase::aabbTest(lo, hi, library);
        ASSERT_EQ(ours.seen, library.seen) << "query " << q;
        total += ours.seen.size();
    }
    EXPECT_GT(total, 200u) << "the queries found things";
    for (btBroadphaseProxy* p : proxies) bp.destroyProxy(p, &dispatcher);

    // A row added in order and never re-sorted makes a tree far deeper than the walk's own stack.
    Broadphase row;
    std::vector<btBroadphaseProxy*> line;
    for (int i = 0; i < 400; ++i)
        line.push_back(row.createProxy(btVector3(i * 0.5f, 0, 0), btVector3(i * 0.5f + 2, 1, 1),
                                       BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    ASSERT_GT(btDbvt::maxdepth(row.m_sets[0].m_root), 100);
    for (const float from : {-1.f, 20.f, 60.f}) {
        Found ours, library;
        row.aabbTest({from, 0, 0}, {from + 300, 1, 1}, ours);
        row.btDbvtBroadphase::aabbTest({from, 0, 0}, {from + 300, 1, 1}, library);
        ASSERT_EQ(ours.seen, library.seen) << "from " << from;
        EXPECT_GT(ours.seen.size(), 250u);
    }
    for (btBroadphaseProxy* p : line) row.destroyProxy(p, &dispatcher);
}
