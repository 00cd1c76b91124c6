/*
 * The constructor cleans and sorts the keys and works out one tangent per key; Evaluate then only
 * finds the segment around t and blends its two ends. Both vectors stay the same length, since
 * Evaluate reads them with one index.
 */
#include "gameplay/response_curve.h"

#include <algorithm>
#include <cmath>

namespace game {

ResponseCurve::ResponseCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                             [](const Key& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); }),
              keys_.end());
  std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  // unique drops only neighbours, so it needs the sort first. With equal times gone, the divisions
  // by a time difference below never divide by zero.
  keys_.erase(std::unique(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time == b.time; }),
              keys_.end());
  // Fritsch-Carlson tangents: secant average, zeroed at extrema, limited against overshoot.
  size_t n = keys_.size();
  tangents_.assign(n, 0.0f);
  if (n < 2) return;
  std::vector<float> d(n - 1);
  for (size_t i = 0; i + 1 < n; ++i)
    d[i] = (keys_[i + 1].value - keys_[i].value) / (keys_[i + 1].time - keys_[i].time);
  tangents_[0] = d[0];
  tangents_[n - 1] = d[n - 2];
  for (size_t i = 1; i + 1 < n; ++i) tangents_[i] = d[i - 1] * d[i] <= 0.0f ? 0.0f : 0.5f * (d[i - 1] + d[i]);
  for (size_t i = 0; i + 1 < n; ++i) {
    if (d[i] == 0.0f) {
      tangents_[i] = tangents_[i + 1] = 0.0f;
      continue;
    }
    float a = tangents_[i] / d[i], b = tangents_[i + 1] / d[i];
    float s = a * a + b * b;
    // Keys (0,0), (1,1), (2,11) have secants 1 and 10 and a middle tangent of 5.5. In the first
    // segment a = 1, b = 5.5 and s = 31.25, so both shrink by 0.537, to 0.537 and 2.95.
    if (s > 9.0f) {
      float t = 3.0f / std::sqrt(s);
      tangents_[i] = t * a * d[i];
      tangents_[i + 1] = t * b * d[i];
    }
  }
}

float ResponseCurve::Evaluate(float t) const {
  if (keys_.empty()) return t;
  // NaN would fail both end tests below and reach the search; it is read as time 0, and so is
  // infinity.
  if (!std::isfinite(t)) t = 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // t now lies strictly between the first and last key, so the scan stops inside the list.
  size_t i = 1;
  while (keys_[i].time < t) ++i;
  const Key& a = keys_[i - 1];
  const Key& b = keys_[i];
  float h = b.time - a.time;
  float u = (t - a.time) / h;
  float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * h * tangents_[i - 1] + (-2 * u3 + 3 * u2) * b.value +
         (u3 - u2) * h * tangents_[i];
}

}  // namespace game
