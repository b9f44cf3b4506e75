#pragma once
// SurfaceTextures: the textures materials wear, as one OpenGL array texture whose layers are Materials'
// texture slots, read from the scenes folder's textures/NAME.png as materials name them (sync() once a
// frame notices new names). Every layer is kSide pixels square with mipmaps; a picture of another size is
// resampled. Filtered (bilinear, between mipmaps) on a graphics card; nearest texel, nearest mipmap on
// a software renderer, where blending texels is most of a pixel's cost. A texture that cannot be read is said
// once in the log and its layer left white, so what wears it shows its plain colour. Needs a current OpenGL
// context.
#include <string>
#include <vector>

namespace sky {

class SurfaceTextures {
  public:
    static constexpr int kSide = 64;

    SurfaceTextures() = default;
    ~SurfaceTextures();
    SurfaceTextures(const SurfaceTextures&) = delete;
    SurfaceTextures& operator=(const SurfaceTextures&) = delete;

    void sync();  // loads the slots named since the last call; nothing to do in a steady frame
    unsigned texture() const { return texture_; }  // GL_TEXTURE_2D_ARRAY; 0 before any texture is named
    int layers() const { return static_cast<int>(names_.size()); }

  private:
    void upload(int layer, const std::string& name);
    unsigned texture_ = 0;
    int capacity_ = 0;
    std::vector<std::string> names_;  // the slots loaded, in order
};

}  // namespace sky
