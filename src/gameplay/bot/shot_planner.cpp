/*
 * Plan simulates candidate shots in the lab and keeps the one with the lowest score. Consider runs
 * one trial and updates the best, Score turns its outcome into a number, and Remaining supplies
 * the distance part. A coarse grid comes first, then a wide fan only if nothing scored 1e4 or
 * less, then two finer rounds. At most 48 + 36 + 48 = 132 trials are run, and a holed ball ends
 * the search early.
 */
#include "gameplay/bot/shot_planner.h"

#include <cmath>
#include <vector>

#include "platform/spline/spline.h"

namespace game {
using namespace qf;

namespace {
float YawTo(const Vector3& from, const Vector3& to) {
  Vector3 d = to - from;
  // The arguments are x then z, so 0 degrees faces +z and 90 degrees faces +x.
  return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}
}  // namespace

float ShotPlanner::Remaining(const Vector3& p) const {
  Vector3 hole = lab_.holePosition();
  Vector3 flat = p - hole;
  // Height counts half, so a ball above or below the hole isn't judged as far away as one equally
  // distant on the level.
  flat.y *= 0.5f;
  float straight = Vec3::Magnitude(flat);
  Spline* path = lab_.path();
  if (!path || path->nodeCount() < 2) return straight;
  float t = path->GetClosestParam(p, 4);
  float off = Vec3::Distance(path->GetPoint(t), p);
  // Halfway along a path of length 20, 8 from the hole and 1 off the path, this gives 10 + 2.8 +
  // 0.25 = 13.05.
  return (1.0f - t) * path->length() + 0.35f * straight + 0.25f * off;
}

// Lower is better, and the outcomes fall into bands: holed near -100 with quicker shots slightly
// ahead, rests at their remaining distance, time-outs from 1e5 and falls at 1e6.
float ShotPlanner::Score(const TrialResult& r, const Vector3& from) const {
  switch (r.end) {
    case TrialResult::End::Holed: return -100.0f + r.seconds * 0.01f;
    case TrialResult::End::Fell: return 1e6f - Remaining(from) * 0.0f;
    case TrialResult::End::Timeout: return 1e5f + Remaining(r.restPosition);
    case TrialResult::End::Rest: break;
  }
  float rem = Remaining(r.restPosition);
  // A ball that barely moved is no progress at all.
  if (Vec3::Distance(r.restPosition, from) < 0.15f) rem += 50.0f;
  return rem;
}

void ShotPlanner::Consider(const Vector3& from, float yaw, float power, const StrikeModel& strike, PlannedShot& best) {
  // Refinement can step outside the slider: 0.12 - 2 * 0.06 = 0 is tried as 0.06.
  power = Mathf::Clamp(power, 0.06f, 1.0f);
  TrialResult r = lab_.Try(from, yaw, power, strike);
  float s = Score(r, from);
  if (s < best.score) {
    best.score = s;
    best.yaw = yaw;
    best.power = power;
    best.expected = r;
  }
}

PlannedShot ShotPlanner::Plan(const Vector3& ball, const StrikeModel& strike) {
  PlannedShot best;
  std::vector<float> yaws;
  yaws.push_back(YawTo(ball, lab_.holePosition()));
  if (Spline* path = lab_.path(); path && path->nodeCount() >= 2) {
    float t = path->GetClosestParam(ball, 4);
    float len = std::max(1.0f, path->length());
    for (float ahead : {1.5f, 3.0f, 5.0f, 8.0f, 12.0f}) {
      // At t = 0.5 on a path of length 20, looking 5 ahead gives 0.75; near the end it is capped
      // at the last point.
      float u = std::min(1.0f, t + ahead / len);
      Vector3 p = path->GetPoint(u);
      // A point almost under the ball gives no dependable direction.
      if (Vec3::Distance(p, ball) > 0.5f) yaws.push_back(YawTo(ball, p));
    }
  }
  const float powers[] = {0.12f, 0.22f, 0.34f, 0.46f, 0.6f, 0.75f, 0.9f, 1.0f};
  for (float y : yaws)
    for (float p : powers) {
      Consider(ball, y, p, strike, best);
      if (best.expected.end == TrialResult::End::Holed) return best;
    }
  // Wider fan when nothing along the path gets anywhere (a blocked line).
  if (best.score > 1e4f)
    for (float dy = -150.0f; dy <= 180.0f; dy += 30.0f)
      for (float p : {0.3f, 0.6f, 0.9f}) Consider(ball, yaws.front() + dy, p, strike, best);

  // Refine around the best so far.
  for (int round = 0; round < 2 && best.expected.end != TrialResult::End::Holed; ++round) {
    // Two steps each way, so the first round spans 8 degrees and 0.12 power either side, the
    // second 3 degrees and 0.05.
    float dy = round == 0 ? 4.0f : 1.5f, dp = round == 0 ? 0.06f : 0.025f;
    // A copy, because Consider may replace best during the loop and the grid must stay around one
    // centre.
    PlannedShot centre = best;
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j) {
        if (i == 0 && j == 0) continue;
        Consider(ball, centre.yaw + i * dy, centre.power + j * dp, strike, best);
        if (best.expected.end == TrialResult::End::Holed) return best;
      }
  }
  return best;
}

}  // namespace game
