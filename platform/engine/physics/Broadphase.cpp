#include "platform/engine/physics/Broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>

namespace sky {

namespace {

constexpr int kRebuildLeaves = 64;  // fewer newcomers than this are left to the incremental repairs

void unlink(btDbvtProxy* p, btDbvtProxy*& list) {
    if (p->links[0])
        p->links[0]->links[1] = p->links[1];
    else
        list = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
}

void link(btDbvtProxy* p, btDbvtProxy*& list) {
    p->links[0] = nullptr;
    p->links[1] = list;
    if (list) list->links[0] = p;
    list = p;
}

}  // namespace

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher*) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved = false;
    if (p->stage == STAGECOUNT) {  // it was resting: back into the moving tree
        m_sets[FIXED_SET].remove(p->leaf);
        p->leaf = m_sets[DYNAMIC_SET].insert(box, p);
        moved = true;
    } else {
        ++m_updates_call;
        if (Intersect(p->leaf->volume, box)) {
            // Still inside its stretched box: nothing to re-sort. Out of it: stretched again along this
            // step's motion, at most by its own size (a fast small body is re-sorted every step as before).
            const btVector3 size = aabbMax - aabbMin;
            btVector3 ahead = (aabbMin - p->m_aabbMin) * kStepsAhead;
            ahead.setMax(-size);
            ahead.setMin(size);
            moved = m_sets[DYNAMIC_SET].update(p->leaf, box, ahead, gDbvtMargin);
        } else {  // jumped: placed where it is now
            m_sets[DYNAMIC_SET].update(p->leaf, box);
            moved = true;
        }
        if (moved) ++m_updates_done;
    }
    unlink(p, m_stageRoots[p->stage]);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->stage = m_stageCurrent;
    link(p, m_stageRoots[m_stageCurrent]);
    if (moved) {
        m_needcleanup = true;
        if (!m_deferedcollide) findPairs(*p);
    }
}

void Broadphase::findPairs(btDbvtProxy& p) {
    struct Pairs : btDbvt::ICollide {
        Broadphase& bp;
        btDbvtProxy& self;
        Pairs(Broadphase& b, btDbvtProxy& s) : bp(b), self(s) {}
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            if (a == b) return;
            bp.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                               static_cast<btDbvtProxy*>(b->data));
            ++bp.m_newpairs;
        }
        void Process(const btDbvtNode* n) override { Process(n, self.leaf); }
    } pairs(*this, p);
    m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, p.leaf, pairs);
    m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, p.leaf, pairs);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    btDbvt& resting = m_sets[FIXED_SET];
    if (resting.m_leaves < restingSeen_) restingSeen_ = resting.m_leaves;
    if (resting.m_leaves - restingSeen_ >= std::max(kRebuildLeaves, restingSeen_ / 2)) {
        resting.optimizeTopDown();
        restingSeen_ = resting.m_leaves;
        m_fixedleft = 0;  // nothing left for the local repairs to do
    }
}

}  // namespace sky
