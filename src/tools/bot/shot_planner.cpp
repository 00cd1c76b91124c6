#include "tools/bot/shot_planner.h"

#include <algorithm>
#include <cmath>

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

const ShotPlanner::PathTable& ShotPlanner::Path() const {
  if (pathReady_) return path_;
  pathReady_ = true;
  Spline* path = lab_.path();
  if (!path || path->nodeCount() < 2) return path_;
  const int samples = std::max(64, path->nodeCount() * 32);
  for (int i = 0; i <= samples; ++i) path_.points.push_back(path->GetPoint(static_cast<float>(i) / static_cast<float>(samples)));
  path_.length = path->length();
  return path_;
}

float ShotPlanner::Remaining(const Vector3& p) const {
  Vector3 hole = lab_.holePosition();
  Vector3 flat = p - hole;
  flat.y *= 0.5f;
  float straight = Vec3::Magnitude(flat);
  const PathTable& path = Path();
  if (path.points.size() < 2) return straight;
  // The nearest point of the sampled path: nearest sample, then onto the segments beside it.
  size_t nearest = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i < path.points.size(); ++i) {
    float d = Vec3::SqrMagnitude(path.points[i] - p);
    if (d < bestD) bestD = d, nearest = i;
  }
  const float n = static_cast<float>(path.points.size() - 1);
  float t = static_cast<float>(nearest) / n, off = std::sqrt(bestD);
  for (size_t i : {nearest > 0 ? nearest - 1 : nearest, nearest}) {
    if (i + 1 >= path.points.size()) continue;
    Vector3 a = path.points[i], ab = path.points[i + 1] - a;
    float len2 = Vec3::SqrMagnitude(ab);
    float u = len2 > 0.0f ? Mathf::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    float d = Vec3::Distance(a + ab * u, p);
    if (d < off) off = d, t = (static_cast<float>(i) + u) / n;
  }
  return (1.0f - t) * path.length + 0.35f * straight + 0.25f * off;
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
  if (r.end == TrialResult::End::Rest && lab_.AgainstPane(at)) rem += kStroke;
  if (r.end == TrialResult::End::Rest)
    for (const Vector3& v : visited_)
      if (Vec3::Distance(v, at) < 0.3f) return rem + kStroke;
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
  const CourseMirror* start = nullptr;  // the course state trials start from (null: the capture)
  int depth = 0;                        // 1 for a search judging the shot after another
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
    return planner.lab_.Try(from, yaw, power, strike, lead, limits, start);
  }

  std::vector<PlannedShot> tried;  // every full trial of this search, for the repeats

  // A trial to its end; it becomes the best when it beats it. The same shot asked for again (a
  // refinement step clamped to full power, a step back to where the last one started, a move the
  // fan already ran) gives what it gave: the course and the ball start the same, so the trial
  // would too. A step there and back may miss its start by a rounding: that counts as the same.
  PlannedShot Full(float yaw, float power) {
    const float clamped = Mathf::Clamp(power, 0.06f, 1.0f);
    for (const PlannedShot& t : tried)
      if (std::fabs(t.yaw - yaw) < 1e-3f && std::fabs(t.power - clamped) < 1e-5f) return t;
    tried.push_back(FullTrial(yaw, clamped));
    return tried.back();
  }

  PlannedShot FullTrial(float yaw, float power) {
    PlannedShot s;
    s.yaw = yaw;
    s.power = power;
    s.expected = Run(yaw, s.power, 14.0f);
    s.score = planner.Score(s.expected, from);
    // A ball still rolling after the whole trial is no shot to count on.
    if (s.expected.end == TrialResult::End::Timeout) s.score += 50.0f;
    if (s.expected.end != TrialResult::End::GaveUp) s.score += planner.Penalty(from, yaw, s.power);
    // A shot that gets nowhere but opens the way (it broke a pane) is judged with the best shot
    // that can follow it on the course as it leaves it.
    if (s.expected.end == TrialResult::End::Rest && planner.lab_.lastTrialChangedCourse() && depth == 0 &&
        s.score > planner.Remaining(from) - 1.0f) {
      std::shared_ptr<CourseMirror> after = planner.lab_.KeepScratchState();
      Search next{planner, s.expected.restPosition, strike, 0, after.get(), {}};
      next.depth = 1;
      std::vector<float> aims = planner.Aims(s.expected.restPosition);
      if (aims.size() > 3) aims.resize(3);
      std::vector<PlannedShot> cands;
      for (float y : aims)
        for (float p : {0.35f, 0.7f, 1.0f}) cands.push_back({y, p, {}, 1e9f});
      next.Halve(cands, 2);
      s.score = std::min(s.score, next.best.score + 4.0f + planner.Penalty(from, yaw, s.power));
    }
    if (s.expected.end != TrialResult::End::GaveUp && s.score < best.score) best = s;
    return s;
  }

  // Successive halving: short rough trials for all, longer rough ones for the best third, and
  // exact full trials for the last few. A rough trial is only a ranking: one that drops in the
  // cup is tried exactly at once, one that comes to rest stays in the running.
  void Halve(std::vector<PlannedShot> cands, size_t finalists = 3) {
    ShotLab& lab = planner.lab_;
    for (float horizon : kShortHorizons) {
      if (cands.size() <= finalists) break;
      for (PlannedShot& c : cands) {
        lab.SetRough(true);
        c.expected = Run(c.yaw, c.power, horizon);
        lab.SetRough(false);
        c.score = planner.Score(c.expected, from);
        if (c.expected.end == TrialResult::End::Holed) {
          Full(c.yaw, c.power);
          if (holed()) return;
        }
      }
      std::stable_sort(cands.begin(), cands.end(), [](const PlannedShot& a, const PlannedShot& b) { return a.score < b.score; });
      size_t keep = std::max(finalists, (cands.size() + 2) / 3);
      std::vector<PlannedShot> next;
      for (size_t i = 0; i < cands.size() && next.size() < keep; ++i)
        if (cands[i].expected.end == TrialResult::End::Timeout || cands[i].expected.end == TrialResult::End::Rest)
          next.push_back(cands[i]);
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
      if (best.power != centre.power) continue;
      Full(centre.yaw, centre.power - step);
      // Full power is best and less is worse: the ball wants all the slider gives, and halving
      // the step would only try the same slope again.
      if (centre.power >= 1.0f && best.power == centre.power) break;
    }
    for (float dy : {2.0f, -2.0f, 0.8f, -0.8f}) {
      if (holed()) return;
      PlannedShot centre = best;
      Full(centre.yaw + dy, centre.power);
    }
  }
};

PlannedShot ShotPlanner::Plan(const Vector3& ball, const StrikeModel& strike, int leadFrames) {
  // The course runs on to the strike once; every trial starts from there.
  lab_.RunOn(ball, leadFrames);
  Search search{*this, ball, strike, 0, nullptr, {}};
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
  search.Halve(grid(wide, {0.12f, 0.22f, 0.34f, 0.46f, 0.6f, 0.75f, 0.9f, 1.0f}), 5);
  if (search.holed()) return search.best;

  // Stuck: no shot gets on by much, and the ball is not yet at the hole (a ball in a corner, in
  // a hollow, behind an obstacle).
  const float before = Remaining(ball);
  auto stuck = [&] { return before > 2.0f && search.best.score > before - 1.0f; };
  // A wider fan when nothing along the path gets anywhere (a blocked line).
  if (search.best.score > 40.0f || stuck()) {
    std::vector<float> fan;
    for (float dy = -150.0f; dy <= 180.0f; dy += 30.0f) fan.push_back(yaws.front() + dy);
    search.Halve(grid(fan, {0.3f, 0.6f, 0.9f}));
    if (search.holed()) return search.best;
  }

  // Still stuck: judge a few resting shots by the best single shot that can follow them, which
  // finds a short move that opens the way.
  if (stuck()) {
    PlannedShot pick = search.best;
    // Moves every way round, short and hard (backing off an obstacle that needs a run-up, a hard
    // shot that breaks a pane and comes back), each judged by the best shot from where it leaves
    // the ball, on the course as it leaves it.
    for (float p : {0.3f, 1.0f})
      for (float dy = 0.0f; dy < 360.0f; dy += 45.0f) {
        PlannedShot move = search.Full(yaws.front() + dy, p);
        if (move.expected.end != TrialResult::End::Rest) continue;
        std::shared_ptr<CourseMirror> after = lab_.KeepScratchState();
        Vector3 at = move.expected.restPosition;
        std::vector<float> aims = Aims(at);
        if (aims.size() > 3) aims.resize(3);
        Search next{*this, at, strike, 0, after.get(), 1, {}};
        next.Halve(grid(aims, {0.35f, 0.7f, 1.0f}), 1);
        float two = next.best.score + Penalty(ball, move.yaw, move.power);
        if (two < pick.score) {
          pick = move;
          pick.score = two;
        }
      }
    if (pick.score < search.best.score) return pick;
  }

  search.Refine();
  return search.best;
}

}  // namespace game
