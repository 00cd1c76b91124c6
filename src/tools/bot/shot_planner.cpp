#include "tools/bot/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/spline/spline.h"

namespace game {
using namespace qf;

namespace {
float YawTo(const Vector3& from, const Vector3& to) {
  Vector3 d = to - from;
  return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}
// Later phases of the moving parts a robust shot must also survive.
constexpr float kLeads[] = {0.7f, 1.5f, 2.3f};
}  // namespace

float ShotPlanner::Remaining(const Vector3& p) const {
  Vector3 hole = lab_.holePosition();
  Vector3 flat = p - hole;
  flat.y *= 0.5f;
  float straight = Vec3::Magnitude(flat);
  Spline* path = lab_.path();
  if (!path || path->nodeCount() < 2) return straight;
  float t = path->GetClosestParam(p, 4);
  float off = Vec3::Distance(path->GetPoint(t), p);
  return (1.0f - t) * path->length() + 0.35f * straight + 0.25f * off;
}

void ShotPlanner::Avoid(const Vector3& from, float yaw, float power) { avoided_.push_back({from, yaw, power}); }

float ShotPlanner::Penalty(const Vector3& from, float yaw, float power) const {
  for (const Avoided& a : avoided_)
    if (Vec3::Distance(a.from, from) < 0.3f && std::fabs(Mathf::DeltaAngle(a.yaw, yaw)) < 6.0f && std::fabs(a.power - power) < 0.12f)
      return 500.0f;
  return 0.0f;
}

// Scores are what is left of the course after the shot, in world units: 0 for a holed ball, the
// path still ahead for a resting one, and a stroke's worth more for a shot that wastes a stroke
// (a fall back to the same spot, or no progress).
float ShotPlanner::Score(const TrialResult& r, const Vector3& from) const {
  constexpr float kStroke = 4.0f;
  float before = Remaining(from);
  switch (r.end) {
    case TrialResult::End::Holed: return r.seconds * 0.001f;
    case TrialResult::End::Fell: return before + kStroke;
    case TrialResult::End::Timeout: return Remaining(r.restPosition) + 50.0f;
    case TrialResult::End::Rest: break;
  }
  float rem = Remaining(r.restPosition);
  if (rem > before - 0.3f) rem = std::max(rem, before) + kStroke;
  return rem;
}

PlannedShot ShotPlanner::Evaluate(const Vector3& from, float yaw, float power, const StrikeModel& strike, bool robust) {
  PlannedShot shot;
  shot.yaw = yaw;
  shot.power = power;
  shot.expected = lab_.Try(from, yaw, power, strike);
  shot.score = Score(shot.expected, from);
  if (robust) {
    // Judged by the mean over several phases of the moving parts; the outcome shown is the worst.
    float sum = shot.score, worst = shot.score;
    for (float lead : kLeads) {
      TrialResult r = lab_.Try(from, yaw, power, strike, lead);
      float s = Score(r, from);
      sum += s;
      if (s > worst) {
        worst = s;
        shot.expected = r;
      }
    }
    shot.score = sum / (1.0f + static_cast<float>(std::size(kLeads)));
  }
  shot.score += Penalty(from, yaw, power);
  return shot;
}

void ShotPlanner::Consider(const Vector3& from, float yaw, float power, const StrikeModel& strike, bool robust, PlannedShot& best) {
  power = Mathf::Clamp(power, 0.06f, 1.0f);
  PlannedShot s = Evaluate(from, yaw, power, strike, robust);
  if (s.score < best.score) best = s;
}

std::vector<float> ShotPlanner::Aims(const Vector3& ball) const {
  std::vector<float> yaws;
  yaws.push_back(YawTo(ball, lab_.holePosition()));
  if (Spline* path = lab_.path(); path && path->nodeCount() >= 2) {
    float t = path->GetClosestParam(ball, 4);
    float len = std::max(1.0f, path->length());
    for (float ahead : {0.0f, 1.5f, 3.0f, 5.0f, 8.0f, 12.0f}) {
      float u = std::min(1.0f, t + ahead / len);
      Vector3 p = path->GetPoint(u);
      if (Vec3::Distance(p, ball) > 0.5f) yaws.push_back(YawTo(ball, p));
    }
  }
  return yaws;
}

float ShotPlanner::BestFollowUp(const Vector3& from, const StrikeModel& strike) {
  float best = 1e9f;
  for (float y : Aims(from))
    for (float p : {0.15f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      best = std::min(best, Score(lab_.Try(from, y, p, strike), from));
      if (best < 0.1f) return best;
    }
  return best;
}

PlannedShot ShotPlanner::Plan(const Vector3& ball, const StrikeModel& strike) {
  std::vector<float> yaws = Aims(ball);
  const float powers[] = {0.12f, 0.22f, 0.34f, 0.46f, 0.6f, 0.75f, 0.9f, 1.0f};

  // Coarse pass at the current phase.
  std::vector<PlannedShot> tried;
  auto coarse = [&](float y, float p) {
    PlannedShot s = Evaluate(ball, y, p, strike, false);
    tried.push_back(s);
    return s.expected.end == TrialResult::End::Holed && s.score < 0.1f;
  };
  for (float y : yaws)
    for (float p : powers)
      if (coarse(y, p) && !lab_.hasMovingParts()) return tried.back();
  auto bestOf = [&] { return *std::min_element(tried.begin(), tried.end(), [](auto& a, auto& b) { return a.score < b.score; }); };
  // Wider fan when nothing along the path gets anywhere (a blocked line).
  if (bestOf().score > 40.0f)
    for (float dy = -150.0f; dy <= 180.0f; dy += 30.0f)
      for (float p : {0.3f, 0.6f, 0.9f}) coarse(yaws.front() + dy, p);

  // Stuck (no shot gets on by much, a ball in a corner): judge the leading shots by the best
  // shot that can follow them, which finds a short move that opens the way.
  const float before = Remaining(ball);
  std::sort(tried.begin(), tried.end(), [](auto& a, auto& b) { return a.score < b.score; });
  if (tried.front().score > before - 1.0f) {
    PlannedShot pick;
    int looked = 0;
    for (const PlannedShot& c : tried) {
      if (looked == 8) break;
      if (c.expected.end != TrialResult::End::Rest) continue;
      ++looked;
      PlannedShot two = c;
      two.score = BestFollowUp(c.expected.restPosition, strike) + Penalty(ball, c.yaw, c.power);
      if (two.score < pick.score) pick = two;
    }
    if (pick.score < tried.front().score) return pick;
  }

  bool robust = lab_.hasMovingParts();
  PlannedShot best;
  if (robust) {
    // The most promising few, judged again at later phases of the motion.
    for (size_t i = 0; i < tried.size() && i < 8; ++i) Consider(ball, tried[i].yaw, tried[i].power, strike, true, best);
  } else {
    best = bestOf();
  }

  // Refine around the best so far.
  for (int round = 0; round < 2 && !(best.expected.end == TrialResult::End::Holed && best.score < 0.1f); ++round) {
    float dy = round == 0 ? 4.0f : 1.5f, dp = round == 0 ? 0.06f : 0.025f;
    PlannedShot centre = best;
    int reach = robust ? 1 : 2;
    for (int i = -reach; i <= reach; ++i)
      for (int j = -reach; j <= reach; ++j) {
        if (i == 0 && j == 0) continue;
        Consider(ball, centre.yaw + i * dy, centre.power + j * dp, strike, robust, best);
        if (best.expected.end == TrialResult::End::Holed && best.score < 0.1f) return best;
      }
  }
  return best;
}

}  // namespace game
