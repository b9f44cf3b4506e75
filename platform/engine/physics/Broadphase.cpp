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

// Calls `leaf` for every leaf under `root` whose box overlaps `box`. Children are tested before they are
// stacked, and the walk goes straight on into one of them.
template <class Leaf>
void walk(const btDbvtNode* root, const btDbvtVolume& box, Leaf& leaf) {
    if (!root || !Intersect(root->volume, box)) return;
    constexpr int kStack = 64;
    const btDbvtNode* stack[kStack];
    int top = 0;
    const btDbvtNode* n = root;
    for (;;) {
        if (n->isinternal()) {
            const btDbvtNode* a = n->childs[0];
            const btDbvtNode* b = n->childs[1];
            const bool inA = Intersect(a->volume, box), inB = Intersect(b->volume, box);
            // The second child first, as the library's walk has it: the same leaves in the same order.
            if (inA && inB) {
                if (top < kStack) {
                    stack[top++] = a;
                    n = b;
                } else {
                    walk(b, box, leaf);  // a tree deeper than the stack: rare, and still bounded
                    n = a;
                }
                continue;
            }
            if (inA || inB) {
                n = inB ? b : a;
                continue;
            }
        } else {
            leaf(n);
        }
        if (top == 0) return;
        n = stack[--top];
    }
}

}  // namespace

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                          btBroadphaseAabbCallback& callback) {
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    auto leaf = [&callback](const btDbvtNode* n) { callback.process(static_cast<btDbvtProxy*>(n->data)); };
    walk(m_sets[DYNAMIC_SET].m_root, box, leaf);
    walk(m_sets[FIXED_SET].m_root, box, leaf);
}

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
