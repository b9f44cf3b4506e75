#pragma once
// Crowd: a benchmark's load for the 3D pass: N capsule characters standing on rings around the main camera
// (most of them beside and behind it), so a frame shows what culling and batching save.
namespace sky {

class Scene;

class Crowd {
  public:
    // Places `count` characters in `scene` around its main camera (the origin without one).
    static void place(Scene& scene, int count);
};

}  // namespace sky
