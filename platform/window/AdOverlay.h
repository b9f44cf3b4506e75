#pragma once
// AdOverlay: the simulated adverts made visible. A full-screen advert (interstitial or rewarded video) covers
// the window with a placeholder and a close button (a rewarded one also offers to watch it to the end);
// a banner is a strip at the top or bottom; they answer AdService the way a real network's views would.
// Both show a placeholder picture (the sprites "AdBanner" and "AdFullScreen") when the sheet has it.
namespace sky {

class SpriteSheet;

class AdOverlay {
  public:
    // True while a full-screen advert covers the game, so the game's widgets get no pointers.
    bool draw(float width, float height, SpriteSheet& sprites);
    // Whether a window pixel is on the banner drawn last, which takes taps as a real one would.
    bool onBanner(float x, float y) const {
        return bannerShown_ && x >= banner_[0] && y >= banner_[1] && x <= banner_[2] && y <= banner_[3];
    }

  private:
    float banner_[4] = {0, 0, 0, 0};  // left, top, right, bottom
    bool bannerShown_ = false;
};

}  // namespace sky
