#pragma once
// SpriteSheet: the canvases' pictures as OpenGL textures, read the first time a widget names them from the
// scenes folder's sprites/NAME.png, with the frames' borders from sprites/sprites.json
// ({"Button": {"border": 30}}: pixels of the picture's edge kept unstretched). A sprite that cannot be read
// is said once in the log and drawn as its plain colour from then on. Needs a current OpenGL context.
#include <string>
#include <string_view>

#include "platform/engine/core/NameMap.h"

namespace sky {

class SpriteSheet {
  public:
    struct Sprite {
        unsigned texture = 0;  // 0: not there
        int width = 0, height = 0;
        int border = 0;
    };
    SpriteSheet() = default;
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    const Sprite* find(std::string_view name);  // null when it cannot be drawn
    int loaded() const { return loaded_; }

  private:
    void readBorders();
    NameMap<Sprite> sprites_;
    NameMap<int> borders_;
    bool bordersRead_ = false;
    int loaded_ = 0;
};

}  // namespace sky
