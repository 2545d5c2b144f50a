#pragma once
// The engine's math vocabulary: plain glm types under the names the game uses.
//
// World space is left-handed: +x right, +y up, +z forward. glm's formulas are used unchanged;
// read with these axes, a positive rotation about +y turns +z toward +x (a right turn,
// clockwise seen from above), about +x turns +z toward -y (nose down), and about +z turns +y
// toward -x.
//
// Careful with glm's quaternion constructor: the order is (w, x, y, z).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

constexpr Vector3 Vector3Zero() { return {0.0f, 0.0f, 0.0f}; }
constexpr Vector3 Vector3One() { return {1.0f, 1.0f, 1.0f}; }
constexpr Vector3 Vector3Up() { return {0.0f, 1.0f, 0.0f}; }
constexpr Vector3 Vector3Down() { return {0.0f, -1.0f, 0.0f}; }
constexpr Vector3 Vector3Forward() { return {0.0f, 0.0f, 1.0f}; }
constexpr Vector3 Vector3Back() { return {0.0f, 0.0f, -1.0f}; }
constexpr Vector3 Vector3Right() { return {1.0f, 0.0f, 0.0f}; }
constexpr Vector3 Vector3Left() { return {-1.0f, 0.0f, 0.0f}; }

constexpr Quaternion QuaternionIdentity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

}  // namespace engine
