#pragma once
// NativeAdView: the native advert's place on a screen. While it is enabled on an active object the ad service
// may show its native advert there; scenes leave it disabled until a screen wants it.
#include "platform/engine/core/Component.h"

namespace sky {

class NativeAdView : public Component {
    SKY_COMPONENT(NativeAdView, Component)
  public:
    void onEnable() override;
    void onDisable() override;

    void show(int placement);  // the native advert in this view, at that placement
    void hide();

    static void reflect(Reflector<NativeAdView>& r) {
        r.method("show", &NativeAdView::show).method("hide", &NativeAdView::hide);
    }
};

}  // namespace sky
