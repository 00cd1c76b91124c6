// Difficulty curve.
#include "course/authoring/course_curve.h"

#include <algorithm>
#include <cmath>

#include "course/piece_catalog.h"

namespace game {

namespace {

struct Intro {
  int level;
  const char* piece;
};

// Obstacles and devices in the order players meet them; each gets a level of its own.
constexpr Intro kIntros[] = {
    {9, Pieces::Booster},          {11, Pieces::HangingBall},     {13, Pieces::AutoDoor},
    {15, Pieces::RotatingObstacle}, {17, Pieces::NarrowBridge},   {19, Pieces::Striker},
    {21, Pieces::Rotor},           {23, Pieces::Portal},          {25, Pieces::HangingBall2},
    {27, Pieces::MovingPlatforms}, {29, Pieces::RotatingFan},     {31, Pieces::Bridge},
    {33, Pieces::RotatingBridge},  {35, Pieces::RampGap},         {37, Pieces::Glass},
};

bool IsFeature(const std::string& name) {
  const PieceInfo* p = FindPiece(name);
  if (!p || p->role != PieceRole::Middle) return false;
  std::string f = p->feature;
  return !f.empty() && f != "slope" && f != "bump";
}

float Ease(int number) { return std::clamp((number - 1) / 59.0f, 0.0f, 1.0f); }

}  // namespace

LevelPlan PlanForLevel(int n, bool mp) {
  LevelPlan p;
  p.number = n;
  p.multiplayer = mp;
  int level = mp ? 14 + (n - kMultiplayerFirst) * 3 : n;  // multiplayer: moderate, like levels 14..29
  p.seed = static_cast<uint64_t>(n) * 7919u + (mp ? 100003u : 0u);
  p.pieces = mp ? 7 + (n - kMultiplayerFirst) / 2 : std::min(3 + level / 5, 14);
  if (!mp && level == 2) p.pieces = 4;

  p.pool = {Pieces::Straight, Pieces::Straight};
  if (level >= 3) p.pool.insert(p.pool.end(), {Pieces::BendLeft, Pieces::BendRight, Pieces::BendLeft, Pieces::BendRight});
  if (level >= 5) p.pool.insert(p.pool.end(), {Pieces::SlopeUp, Pieces::SlopeDown});
  if (level >= 7) p.pool.insert(p.pool.end(), {Pieces::Bump, Pieces::Dip});
  if (level >= 9) p.pool.push_back(Pieces::Bump);  // keeps plain lanes common as features join

  int known = 0;
  for (const Intro& in : kIntros) {
    if (level < in.level) break;
    ++known;
    if (!mp && level == in.level) p.introduces = in.piece;
    p.pool.push_back(in.piece);
  }
  if (!p.introduces.empty()) {
    // Its own level: the new piece a few more times in the pool, and nothing else new-fangled.
    p.pool.insert(p.pool.end(), 3, p.introduces);
    p.minFeatures = p.maxFeatures = 1;
  } else if (known > 0) {
    p.minFeatures = 1;
    p.maxFeatures = std::clamp(1 + (level - 20) / 10, 1, 4);
    if (mp) p.maxFeatures = 2;
  }

  p.ends = {Pieces::EndHole};
  for (const char* e : {Pieces::EndHoleBank, Pieces::EndHoleRing})
    if (level >= IntroLevel(e)) p.ends.push_back(e);
  return p;
}

int IntroLevel(const std::string& t) {
  static const Intro kPlain[] = {
      {1, Pieces::Start},      {1, Pieces::Straight},  {1, Pieces::EndHole},  {3, Pieces::BendLeft},
      {3, Pieces::BendRight},  {5, Pieces::SlopeUp},   {5, Pieces::SlopeDown}, {7, Pieces::Bump},
      {7, Pieces::Dip},        {12, Pieces::EndHoleBank}, {26, Pieces::EndHoleRing},
      // The wide greens open the second part of the game, one kind every other level.
      {61, Pieces::Green3},       {63, Pieces::GreenJogLeft},  {63, Pieces::GreenJogRight},
      {65, Pieces::EndGreen},     {67, Pieces::Green3Left},    {67, Pieces::Green3Right},
      {69, Pieces::GreenTurnLeft}, {69, Pieces::GreenTurnRight}, {71, Pieces::GreenPosts},
      {73, Pieces::GreenBumpers}, {77, Pieces::Fork},          {79, Pieces::ForkShortcut},
      {81, Pieces::GreenPond},    {83, Pieces::GreenOpen},     {85, Pieces::EndGreenHump},
      // Then the lanes with a trick: banked curves, a tunnel, a jump over water, a drop down a
      // chute, and the small end greens with the cup round the corner.
      {87, Pieces::BankLeft},     {87, Pieces::BankRight},     {89, Pieces::Tunnel},
      {91, Pieces::JumpWater},    {93, Pieces::ChuteDrop},     {95, Pieces::EndGreenLeft},
      {95, Pieces::EndGreenRight},
  };
  for (const Intro& in : kPlain)
    if (t == in.piece) return in.level;
  for (const Intro& in : kIntros)
    if (t == in.piece) return in.level;
  return 0;
}

bool ChainFitsPlan(const LevelPlan& plan, const std::vector<std::string>& chain) {
  int features = 0, intro = 0, downs = 0;
  for (const std::string& n : chain) {
    if (IsFeature(n)) ++features;
    if (n == plan.introduces) ++intro;
    if (n == Pieces::SlopeDown) ++downs;
  }
  if (!plan.introduces.empty() && intro != 1) return false;
  // The cup should not be hidden under a climb of many drops; keep long courses roughly level.
  if (downs > 3) return false;
  return features >= plan.minFeatures && features <= plan.maxFeatures;
}

nlohmann::json TunedValues(const std::string& t, int number) {
  float e = Ease(number);
  auto r = [](float v) { return std::round(v * 100.0f) / 100.0f; };
  nlohmann::json v = nlohmann::json::object();
  if (t == Pieces::HangingBall) v = {{"Speed", r(1.6f + 1.6f * e)}, {"Delay", r(1.8f - 0.6f * e)}};
  else if (t == Pieces::HangingBall2) v = {{"Speed", r(45 + 45 * e)}};
  else if (t == Pieces::MovingPlatforms) v = {{"Speed", r(1.2f + 1.0f * e)}, {"DelayDefault", r(1.8f - 0.6f * e)},
                                               {"DelayState", r(1.2f + 0.4f * e)}};
  else if (t == Pieces::Striker) v = {{"SpeedMovement", r(1.0f + 1.4f * e)}};
  else if (t == Pieces::RotatingBridge) v = {{"Speed", r(150 + 90 * e)}, {"Delay", r(3.0f - 1.0f * e)}};
  else if (t == Pieces::Bridge) v = {{"Speed", r(60 + 40 * e)}, {"DurationOpen", r(1.5f + 1.0f * e)},
                                      {"DurationClose", r(2.5f - 0.7f * e)}};
  else if (t == Pieces::RotatingObstacle) v = {{"SpeedMin", static_cast<int>(25 + 30 * e)},
                                                {"SpeedMax", static_cast<int>(40 + 50 * e)}};
  else if (t == Pieces::Rotor) v = {{"Speed", r(50 + 50 * e)}};
  else if (t == Pieces::RotatingFan) v = {{"Speed", r(80 + 80 * e)}};
  return v;
}

Level_Details BudgetFor(const std::vector<std::string>& chain, int number) {
  float strokes = 1.0f;
  int features = 0;
  for (const std::string& n : chain) {
    const PieceInfo* p = FindPiece(n);
    if (!p) continue;
    if (p->role == PieceRole::Middle) {
      strokes += 0.3f;                                   // length
      if (p->exitYaw != 0.0f) strokes += 0.35f;          // a bend needs a bank or a second putt
      strokes += 0.25f * std::max(0, p->difficulty - 1);  // obstacles cost time or a retry
      if (IsFeature(n)) ++features;
    } else if (p->role == PieceRole::End) {
      strokes += 0.3f * p->difficulty;
    }
  }
  int par = std::max(2, static_cast<int>(std::ceil(strokes)));
  Level_Details d;
  // Early levels are generous; later ones leave two shots to spare over the estimate.
  d.Max_Hits = std::min(par + (number <= 8 ? 3 : 2), 15);
  int seconds = 20 + 6 * static_cast<int>(chain.size()) + 8 * features;
  d.Max_Time = (seconds + 4) / 5 * 5;
  return d;
}

}  // namespace game
