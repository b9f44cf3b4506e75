#pragma once
// IconAdView: the icon advert's place on a screen. While it is enabled on an active object the ad service
// may show its icon advert there; scenes leave it disabled until a screen wants it.
#include "platform/engine/core/Component.h"

namespace sky {

class IconAdView : public Component {
    SKY_COMPONENT(IconAdView, Component)
  public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace sky
