// Spline queries: arc-length table over a centripetal Catmull-Rom curve.
#include "platform/spline/spline.h"

#include <cmath>

namespace qf {

namespace {

// Evaluates the piece between p1 and p2 by repeated linear blends over the knots: u 0 gives p1 and
// u 1 gives p2, while p0 and p3 only shape the bend.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
  // Centripetal knots (alpha 0.5) avoid cusps and self-loops on uneven node spacing.
  auto knot = [](float ti, const Vector3& a, const Vector3& b) {
    // The floor keeps neighbouring knots at least 0.01 apart, so the divisions below stay finite
    // when points coincide.
    float d = std::sqrt(std::max(Vec3::Magnitude(b - a), 1e-4f));
    return ti + d;
  };
  float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
  float t = t1 + (t2 - t1) * u;
  Vector3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
  Vector3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
  Vector3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
  Vector3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
  Vector3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
  return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

}  // namespace

std::vector<Vector3> Spline::ControlPoints() const {
  std::vector<Vector3> out;
  for (Transform* child : transform()->children())
    if (child->gameObject()->GetComponent<SplineControlNode>()) out.push_back(child->position());
  return out;
}

int Spline::nodeCount() const { return static_cast<int>(ControlPoints().size()); }

const Spline::Cache& Spline::Refresh() const {
  std::vector<Vector3> pts = ControlPoints();
  // Moved, added or removed nodes show up as a different point list. An empty arc, left when there
  // are fewer than two nodes, never counts as a hit.
  if (pts == cache_.points && !cache_.arc.empty()) return cache_;
  cache_.points = std::move(pts);
  cache_.arc.clear();
  int segs = static_cast<int>(cache_.points.size()) - 1;
  if (segs < 1) return cache_;
  // Three nodes give 2 * 16 + 1 = 33 entries; entry i belongs to sample i, which Locate relies on.
  cache_.arc.push_back(0.0f);
  Vector3 prev = cache_.points[0];
  for (int s = 0; s < segs; ++s)
    for (int k = 1; k <= cache_.samplesPerSegment; ++k) {
      Vector3 p = SegmentPoint(s, static_cast<float>(k) / cache_.samplesPerSegment);
      cache_.arc.push_back(cache_.arc.back() + Vec3::Distance(prev, p));
      prev = p;
    }
  return cache_;
}

// Needs a filled cache and seg + 1 within the points. A missing or coincident outer neighbour is
// replaced by mirroring across the segment's end: p1 at 2 and p2 at 5 on an axis give p0 at -1.
Vector3 Spline::SegmentPoint(int seg, float u) const {
  const auto& p = cache_.points;
  int n = static_cast<int>(p.size());
  Vector3 p1 = p[seg], p2 = p[seg + 1];
  if (Vec3::SqrMagnitude(p2 - p1) < 1e-12f) return p1;
  Vector3 p0 = seg > 0 ? p[seg - 1] : p1 + (p1 - p2);
  Vector3 p3 = seg + 2 < n ? p[seg + 2] : p2 + (p2 - p1);
  if (Vec3::SqrMagnitude(p0 - p1) < 1e-12f) p0 = p1 + (p1 - p2);
  if (Vec3::SqrMagnitude(p3 - p2) < 1e-12f) p3 = p2 + (p2 - p1);
  return CatmullRom(p0, p1, p2, p3, u);
}

// Finds the first sample at or past the target length and interpolates back from it. With 16
// samples per segment, i = 20 and f = 0.5 give sample 19.5 / 16 = 1.21875, so segment 1 and u
// 0.21875.
void Spline::Locate(float t, int& seg, float& u) const {
  const auto& arc = cache_.arc;
  float target = Mathf::Clamp01(t) * arc.back();
  size_t i = std::lower_bound(arc.begin(), arc.end(), target) - arc.begin();
  if (i == 0) i = 1;
  if (i >= arc.size()) i = arc.size() - 1;
  float span = arc[i] - arc[i - 1];
  float f = span > 0 ? (target - arc[i - 1]) / span : 0.0f;
  float sample = (static_cast<float>(i - 1) + f) / cache_.samplesPerSegment;
  int segs = static_cast<int>(cache_.points.size()) - 1;
  // At t = 1 sample equals segs, so the cap keeps the last segment and u becomes 1.
  seg = std::min(static_cast<int>(sample), segs - 1);
  u = Mathf::Clamp01(sample - static_cast<float>(seg));
}

Vector3 Spline::GetPoint(float t) const {
  const Cache& c = Refresh();
  if (c.points.empty()) return transform()->position();
  // The one-point test must come first: arc is empty then, and back() would be invalid.
  if (c.points.size() == 1 || c.arc.back() <= 0.0f) return c.points[0];
  int seg;
  float u;
  Locate(t, seg, u);
  return SegmentPoint(seg, u);
}

Vector3 Spline::GetTangent(float t) const {
  const Cache& c = Refresh();
  if (c.points.size() < 2 || c.arc.back() <= 0.0f) return transform()->forward();
  // The step is about 0.01 units of curve, but at least 0.001 in t: length 5 gives 0.002, length
  // 100 gives 0.001. At the ends the clamp makes the difference one-sided.
  float h = std::max(1e-3f, 0.01f / std::max(1.0f, c.arc.back()));
  float a = Mathf::Clamp01(t - h), b = Mathf::Clamp01(t + h);
  Vector3 d = GetPoint(b) - GetPoint(a);
  if (Vec3::SqrMagnitude(d) < 1e-14f) return Vec3::Normalized(c.points.back() - c.points.front());
  return Vec3::Normalized(d);
}

Quaternion Spline::GetOrientation(float t) const { return Quat::LookRotation(GetTangent(t)); }

float Spline::GetClosestParam(const Vector3& p, int iterations) const {
  const Cache& c = Refresh();
  if (c.points.size() < 2 || c.arc.back() <= 0.0f) return 0.0f;
  // Eight samples per segment, so three nodes make 16; the refinement then starts at 1/32 and
  // reaches 1/512 after 5 rounds.
  int samples = static_cast<int>(c.points.size() - 1) * 8;
  float best = 0.0f, bestD = Vec3::SqrMagnitude(GetPoint(0.0f) - p);
  for (int i = 1; i <= samples; ++i) {
    float t = static_cast<float>(i) / samples;
    float d = Vec3::SqrMagnitude(GetPoint(t) - p);
    if (d < bestD) bestD = d, best = t;
  }
  // Refine: halve a bracket around the best sample each iteration.
  float step = 1.0f / samples;
  for (int it = 0; it < iterations; ++it) {
    step *= 0.5f;
    for (float cand : {best - step, best + step}) {
      cand = Mathf::Clamp01(cand);
      float d = Vec3::SqrMagnitude(GetPoint(cand) - p);
      if (d < bestD) bestD = d, best = cand;
    }
  }
  return best;
}

float Spline::length() const {
  const Cache& c = Refresh();
  return c.arc.empty() ? 0.0f : c.arc.back();
}

}  // namespace qf
