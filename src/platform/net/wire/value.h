// Typed arguments of remote calls and states: text, 32-bit integer, boolean, float, vector
// (3 floats) and rotation (a quaternion, 4 floats). On the wire each is a one-byte type tag (the
// alternative's index + 1) followed by its value; floats must be finite.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qf::net {

struct NetVector {
  float x = 0, y = 0, z = 0;
  bool operator==(const NetVector&) const = default;
};

struct NetRotation {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const NetRotation&) const = default;
};

using Value = std::variant<std::string, int32_t, bool, float, NetVector, NetRotation>;
using Args = std::vector<Value>;

enum class ValueType : uint8_t { Text = 1, Int = 2, Bool = 3, Float = 4, Vector = 5, Rotation = 6 };

}  // namespace qf::net
