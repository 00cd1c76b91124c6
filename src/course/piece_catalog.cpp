// The piece table and the template registry.
#include "course/piece_catalog.h"

#include <functional>
#include <map>

#include "course/course_units.h"
#include "course/piece_builders.h"
#include "platform/core/resources.h"

namespace game {

namespace {

using Builder = qf::GameObject* (*)(const PieceInfo&);

struct Entry {
  PieceInfo info;
  Builder build;
};

const std::vector<Entry>& Entries() {
  using namespace PieceBuilders;
  const qf::Vector3 ahead(0, 0, kTileSize), ahead2(0, 0, 2 * kTileSize);
  const std::vector<std::pair<int, int>> one{{0, 0}}, two{{0, 0}, {0, 1}};
  const auto M = PieceRole::Middle;
  static const std::vector<Entry> entries = {
      {{Pieces::Start, PieceRole::Start, one, ahead, 0, 0, "", {}}, &Start},
      {{Pieces::Straight, M, one, ahead, 0, 0, "", {}}, &Straight},
      {{Pieces::BendLeft, M, one, {-2, 0, 2}, -90, 0, "", {}}, &Bend},
      {{Pieces::BendRight, M, one, {2, 0, 2}, 90, 0, "", {}}, &Bend},
      {{Pieces::SlopeUp, M, one, {0, kSlopeRise, kTileSize}, 0, 1, "slope", {}}, &Slope},
      {{Pieces::SlopeDown, M, one, {0, -kSlopeRise, kTileSize}, 0, 1, "slope", {}}, &Slope},
      {{Pieces::Bump, M, one, ahead, 0, 1, "bump", {}}, &BumpOrDip},
      {{Pieces::Dip, M, one, ahead, 0, 1, "bump", {}}, &BumpOrDip},
      {{Pieces::RampGap, M, two, ahead2, 0, 4, "ramp", {}}, &RampGap},
      {{Pieces::NarrowBridge, M, one, ahead, 0, 3, "narrow", {}}, &NarrowBridge},
      {{Pieces::HangingBall, M, one, ahead, 0, 2, "HangingBall", {{"Speed", 0, 20}, {"Delay", 0.1, 60}, {"LeftRotation", -90, 90}, {"RightRotation", -90, 90}}},
       &HangingBall},
      {{Pieces::HangingBall2, M, one, ahead, 0, 3, "HangingBall2", {{"Speed", 0, 720}, {"LeftRotation", -90, 90}, {"RightRotation", -90, 90}}},
       &HangingBall},
      {{Pieces::MovingPlatforms, M, one, ahead, 0, 4, "MovingPlatforms", {{"Speed", 0, 20}, {"DelayDefault", 0.1, 60}, {"DelayState", 0.1, 60}}},
       &MovingPlatforms},
      {{Pieces::AutoDoor, M, one, ahead, 0, 2, "Auto_Door", {}}, &AutoDoor},
      {{Pieces::Striker, M, one, ahead, 0, 2, "Striker", {{"SpeedMovement", 0, 20}}}, &Striker},
      {{Pieces::RotatingBridge, M, one, ahead, 0, 4, "RotatingBridge", {{"Speed", 0, 720}, {"Delay", 0.1, 60}}}, &RotatingBridge},
      {{Pieces::Bridge, M, one, ahead, 0, 4, "Bridge", {{"Speed", 0, 720}, {"DurationOpen", 0.1, 60}, {"DurationClose", 0.1, 60}}}, &Bridge},
      {{Pieces::RotatingObstacle, M, one, ahead, 0, 3, "Rotating_Obstacle", {{"SpeedMin", 0, 720, true}, {"SpeedMax", 0, 720, true}}}, &RotatingObstacle},
      {{Pieces::Rotor, M, one, ahead, 0, 3, "Rotor", {{"Speed", -720, 720}}}, &Rotor},
      {{Pieces::RotatingFan, M, one, ahead, 0, 3, "RotatingFan", {{"Speed", -720, 720}}}, &RotatingFan},
      {{Pieces::Booster, M, one, ahead, 0, 1, "Booster", {}}, &Booster},
      {{Pieces::Portal, M, two, ahead2, 0, 2, "Portal", {}}, &Portal},
      {{Pieces::Glass, M, one, ahead, 0, 3, "Glass", {}}, &Glass},
      {{Pieces::EndHole, PieceRole::End, one, ahead, 0, 0, "", {}}, &EndHole},
      {{Pieces::EndHoleBank, PieceRole::End, two, ahead2, 0, 1, "", {}}, &EndHole},
      {{Pieces::EndHoleRing, PieceRole::End, one, ahead, 0, 2, "", {}}, &EndHole},
  };
  return entries;
}

}  // namespace

const std::vector<PieceInfo>& PieceCatalog() {
  static const std::vector<PieceInfo> infos = [] {
    std::vector<PieceInfo> v;
    for (const Entry& e : Entries()) v.push_back(e.info);
    return v;
  }();
  return infos;
}

const PieceInfo* FindPiece(const std::string& name) {
  for (const PieceInfo& p : PieceCatalog())
    if (name == p.name) return &p;
  return nullptr;
}

qf::GameObject* BuildPiece(const std::string& name) {
  for (const Entry& e : Entries())
    if (name == e.info.name) return e.build(e.info);
  return nullptr;
}

void RegisterPieceTemplates() {
  for (const Entry& e : Entries()) {
    if (qf::Resources::Has(e.info.name)) continue;
    std::string n = e.info.name;
    qf::Resources::Register(n, [n] { return BuildPiece(n); });
  }
}

}  // namespace game
