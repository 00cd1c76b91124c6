// ResponseCurve: a designer's response curve through keys (time, value), evaluated with
// monotone cubic interpolation so a curve through rising keys never overshoots. Used for the
// power slider: power value 0..1 in, strike fraction 0..1 out. Outside the keys the end values hold.
#pragma once

#include <vector>

namespace game {

class ResponseCurve {
 public:
  struct Key {
    float time;
    float value;
  };

  ResponseCurve() = default;
  explicit ResponseCurve(std::vector<Key> keys);
  static ResponseCurve Linear() { return ResponseCurve({{0.0f, 0.0f}, {1.0f, 1.0f}}); }

  // The value at t; a curve without keys reads t itself.
  float Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
  std::vector<float> tangents_;
};

}  // namespace game
