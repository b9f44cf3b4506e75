#pragma once
// BehaviourBase: one behaviour of a BehaviourManager on the same object. It is given a code of its own
// when created; the manager calls behaviourStep() every physics step while it is the one to run.
#include "platform/engine/core/Component.h"

namespace sky {

class BehaviourManager;

class BehaviourBase : public Component {
    SKY_COMPONENT(BehaviourBase, Component)
  public:
    Handle<BehaviourManager> behaviourManager;
    int behaviourCode = 0;

    static void reflect(Reflector<BehaviourBase>& r);

    virtual void behaviourStep() {}

    void onCreate() override;
};

}  // namespace sky
