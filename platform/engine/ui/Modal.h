#pragma once
// Modal: marks a dialog (the exit question, a locked level, the daily reward, the consent, a shop's
// message, pause, fail and complete panels). While its object is active it is drawn above every canvas of
// the screen over a dimmed screen, and only it takes pointers: a tap anywhere else is swallowed. Of
// several, the one drawn last (higher canvas, later in the hierarchy, or inside another) is on top, and
// each dims what is behind it.
//
//   dim   the colour laid over the screen behind the dialog
#include "platform/engine/core/Component.h"

namespace sky {

class Modal : public Component {
    SKY_COMPONENT(Modal, Component)
  public:
    Vec4 dim{0, 0, 0, 0.55f};

    static void reflect(Reflector<Modal>& r) { r.field("dim", &Modal::dim); }
};

}  // namespace sky
