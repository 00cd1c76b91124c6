#include "tools/bot/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/spline/spline.h"

namespace game {
using namespace qf;

namespace {
float YawTo(const Vector3& from, const Vector3& to) {
  Vector3 d = to - from;
  return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}
constexpr float kHoled = 0.1f;          // scores below this are holing shots
constexpr float kDecel = 0.5f;          // slowest a rolling ball loses speed on the felt, units/s²
constexpr float kRemainingRate = 1.6f;  // most Remaining() can fall per unit the ball travels
constexpr float kShortHorizons[] = {0.4f, 1.2f};  // seconds of the halving rounds before the full one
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
// (a fall back to the same spot, or no progress). A trial cut short is judged by where its ball
// is heading: its position carried on along its velocity as far as the felt lets it roll.
float ShotPlanner::Score(const TrialResult& r, const Vector3& from) const {
  constexpr float kStroke = 4.0f;
  float before = Remaining(from);
  Vector3 at = r.restPosition;
  switch (r.end) {
    case TrialResult::End::Holed: return r.seconds * 0.001f;
    case TrialResult::End::Fell: return before + kStroke;
    case TrialResult::End::GaveUp: return 1e6f;
    case TrialResult::End::Timeout:
    case TrialResult::End::Rest: break;
  }
  float rem = Remaining(at);
  if (r.end == TrialResult::End::Timeout) {
    // Still rolling: the best spot along the way it can still roll (it may stop anywhere there).
    Vector3 reach = r.velocity * (0.5f * Vec3::Magnitude(r.velocity) / kDecel);
    for (int i = 1; i <= 8; ++i) rem = std::min(rem, Remaining(at + reach * (static_cast<float>(i) / 8.0f)));
  }
  if (rem > before - 0.3f) rem = std::max(rem, before) + kStroke;
  return rem;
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

// One search from one spot: the trials it ran to their end and the best of them.
struct ShotPlanner::Search {
  ShotPlanner& planner;
  Vector3 from;
  const StrikeModel& strike;
  int lead;
  PlannedShot best;  // the best shot run to its end (score 1e9 until there is one)

  bool holed() const { return best.score < kHoled; }

  TrialResult Run(float yaw, float power, float seconds) {
    TrialLimits limits;
    limits.maxSeconds = seconds;
    if (best.score < 1e8f) {
      const float bar = best.score;
      limits.giveUp = [this, bar](const Vector3& p, float speed) {
        float reach = 0.5f * speed * speed / kDecel + 0.3f;
        return planner.Remaining(p) - kRemainingRate * reach > bar + 1.0f;
      };
    }
    return planner.lab_.Try(from, yaw, power, strike, lead, limits);
  }

  // A trial to its end; it becomes the best when it beats it.
  PlannedShot Full(float yaw, float power) {
    PlannedShot s;
    s.yaw = yaw;
    s.power = Mathf::Clamp(power, 0.06f, 1.0f);
    s.expected = Run(yaw, s.power, 14.0f);
    s.score = planner.Score(s.expected, from);
    if (s.expected.end != TrialResult::End::GaveUp && s.expected.end != TrialResult::End::Timeout) s.score += planner.Penalty(from, yaw, s.power);
    if (s.expected.end != TrialResult::End::GaveUp && s.score < best.score) best = s;
    return s;
  }

  // Successive halving: short trials for all, longer ones for the best third, and full trials
  // for the last few. A short trial that already ended (rest, fall, cup) is final.
  void Halve(std::vector<PlannedShot> cands, size_t finalists = 3) {
    for (float horizon : kShortHorizons) {
      if (cands.size() <= finalists) break;
      for (PlannedShot& c : cands) {
        c.expected = Run(c.yaw, c.power, horizon);
        c.score = planner.Score(c.expected, from);
        if (c.expected.end == TrialResult::End::Rest || c.expected.end == TrialResult::End::Holed) {
          // Ended within the horizon: this is its whole trial.
          c.score += planner.Penalty(from, c.yaw, c.power);
          if (c.score < best.score) best = c;
          if (holed()) return;
        }
      }
      std::stable_sort(cands.begin(), cands.end(), [](const PlannedShot& a, const PlannedShot& b) { return a.score < b.score; });
      size_t keep = std::max(finalists, (cands.size() + 2) / 3);
      // Those that already ended are settled; the rest run on.
      std::vector<PlannedShot> next;
      for (size_t i = 0; i < cands.size() && next.size() < keep; ++i)
        if (cands[i].expected.end == TrialResult::End::Timeout) next.push_back(cands[i]);
      cands.swap(next);
    }
    for (const PlannedShot& c : cands) {
      if (holed()) return;
      Full(c.yaw, c.power);
    }
  }

  // A line search on power along the best aim, then a small one on aim at that power.
  void Refine() {
    float step = 0.08f;
    for (int round = 0; round < 3 && !holed(); ++round, step *= 0.5f) {
      PlannedShot centre = best;
      Full(centre.yaw, centre.power + step);
      if (holed()) return;
      if (best.power == centre.power) Full(centre.yaw, centre.power - step);
    }
    for (float dy : {2.0f, -2.0f, 0.8f, -0.8f}) {
      if (holed()) return;
      PlannedShot centre = best;
      Full(centre.yaw + dy, centre.power);
    }
  }
};

PlannedShot ShotPlanner::Plan(const Vector3& ball, const StrikeModel& strike, int leadFrames) {
  Search search{*this, ball, strike, leadFrames, {}};
  std::vector<float> yaws = Aims(ball);
  auto grid = [&](const std::vector<float>& aims, std::initializer_list<float> powers) {
    std::vector<PlannedShot> cands;
    for (float y : aims)
      for (float p : powers) {
        PlannedShot c;
        c.yaw = y;
        c.power = p;
        cands.push_back(c);
      }
    return cands;
  };
  // Short trials are cheap, so the first round looks wide: each aim, and a few degrees either
  // side of the hole's and the next path point's (a gap beside an obstacle, a bank shot).
  std::vector<float> wide = yaws;
  for (size_t i = 0; i < yaws.size() && i < 2; ++i)
    for (float dy : {-20.0f, -10.0f, 10.0f, 20.0f}) wide.push_back(yaws[i] + dy);
  long long f0 = lab_.frames();
  search.Halve(grid(wide, {0.12f, 0.22f, 0.34f, 0.46f, 0.6f, 0.75f, 0.9f, 1.0f}), 5);
  if (getenv("QF_PLANLOG")) fprintf(stderr, "halve %lld best %.2f end %d\n", lab_.frames()-f0, search.best.score, (int)search.best.expected.end);
  if (search.holed()) return search.best;

  // Stuck: no shot gets on by much, and the ball is not yet at the hole (a ball in a corner, in
  // a hollow, behind an obstacle).
  const float before = Remaining(ball);
  auto stuck = [&] { return before > 2.0f && search.best.score > before - 1.0f; };
  // A wider fan when nothing along the path gets anywhere (a blocked line).
  if (search.best.score > 40.0f || stuck()) {
    std::vector<float> fan;
    for (float dy = -150.0f; dy <= 180.0f; dy += 30.0f) fan.push_back(yaws.front() + dy);
    f0 = lab_.frames();
    search.Halve(grid(fan, {0.3f, 0.6f, 0.9f}));
    if (getenv("QF_PLANLOG")) fprintf(stderr, "fan %lld\n", lab_.frames()-f0);
    if (search.holed()) return search.best;
  }

  // Still stuck: judge a few resting shots by the best single shot that can follow them, which
  // finds a short move that opens the way.
  if (stuck()) {
    f0 = lab_.frames();
    PlannedShot pick = search.best;
    std::vector<PlannedShot> moves;
    for (float y : yaws)
      for (float p : {0.2f, 0.45f}) {
        PlannedShot move = search.Full(y, p);
        if (move.expected.end == TrialResult::End::Rest) moves.push_back(move);
      }
    std::sort(moves.begin(), moves.end(), [](const PlannedShot& a, const PlannedShot& b) { return a.score < b.score; });
    for (size_t i = 0; i < moves.size() && i < 4; ++i) {
      const PlannedShot& move = moves[i];
      std::vector<float> aims = Aims(move.expected.restPosition);
      if (aims.size() > 3) aims.resize(3);
      Search next{*this, move.expected.restPosition, strike, 0, {}};
      next.Halve(grid(aims, {0.35f, 0.7f, 1.0f}), 2);
      float two = next.best.score + Penalty(ball, move.yaw, move.power);
      if (two < pick.score) {
        pick = move;
        pick.score = two;
      }
      if (next.holed()) break;
    }
    if (getenv("QF_PLANLOG")) fprintf(stderr, "stuck %lld\n", lab_.frames()-f0);
    if (pick.score < search.best.score) return pick;
  }

  f0 = lab_.frames();
  search.Refine();
  if (getenv("QF_PLANLOG")) fprintf(stderr, "refine %lld best %.2f\n", lab_.frames()-f0, search.best.score);
  return search.best;
}

}  // namespace game
