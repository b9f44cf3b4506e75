#pragma once
// The vector types every layer speaks. GLM underneath.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
}  // namespace sky
