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

// Keeps one table that pairs each piece's data with the function that builds it, and answers
// lookups from it. Entries holds the table; PieceCatalog exposes the data half in the same order,
// FindPiece searches that copy, and BuildPiece searches the table itself because it needs the
// function. RegisterPieceTemplates hands qf::Resources a callback per name that leads back to
// BuildPiece, so a new piece needs a name in Pieces, a row here and a builder, new or shared.
struct Entry {
  PieceInfo info;
  Builder build;
};

// The using directive lets the rows name builders plainly. Including an obstacle header here would
// bring in classes such as game::HangingBall and make &HangingBall ambiguous.
const std::vector<Entry>& Entries() {
  using namespace PieceBuilders;
  // Exits for pieces that run straight on: the far edge of the last tile, so with 4-unit tiles a
  // two-tile piece ends at z = 8.
  const qf::Vector3 ahead(0, 0, kTileSize), ahead2(0, 0, 2 * kTileSize);
  const std::vector<std::pair<int, int>> one{{0, 0}}, two{{0, 0}, {0, 1}};
  const auto M = PieceRole::Middle;
  std::vector<std::pair<int, int>> jogR, jogL, three;
  // Two-by-two footprints that share the entry tile (0, 0): jogR adds column 1 and jogL column -1,
  // so jogL covers x from -6 to 2 and z from 0 to 8.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      jogR.emplace_back(i, j);
      jogL.emplace_back(-i, j);
    }
  // Three by three with the entry in the middle of the near side: columns -1 to 1 cover x from -6
  // to 6.
  for (int j = 0; j < 3; ++j)
    for (int i = -1; i <= 1; ++i) three.emplace_back(i, j);
  const qf::Vector3 ahead3(0, 0, 3 * kTileSize);
  // Filled on the first call only and constant after that, so references into it stay valid. Exits
  // must match the footprint: GreenTurnLeft leaves by the left side of tile (-1, 1), at x = -6, z
  // = 6, turned by -90. Literal positions like this one assume 4-unit tiles, while ahead follows
  // kTileSize.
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
      {{Pieces::GreenJogLeft, M, jogL, {-4, 0, 8}, 0, 1, "green", {}}, &Green},
      {{Pieces::GreenJogRight, M, jogR, {4, 0, 8}, 0, 1, "green", {}}, &Green},
      {{Pieces::GreenTurnLeft, M, jogL, {-6, 0, 6}, -90, 1, "green", {}, {{-1, 0, 5}}}, &Green},
      {{Pieces::GreenTurnRight, M, jogR, {6, 0, 6}, 90, 1, "green", {}, {{1, 0, 5}}}, &Green},
      {{Pieces::Green3, M, three, ahead3, 0, 1, "green", {}}, &Green},
      {{Pieces::Green3Left, M, three, {-6, 0, 6}, -90, 1, "green", {}, {{0, 0, 5}}}, &Green},
      {{Pieces::Green3Right, M, three, {6, 0, 6}, 90, 1, "green", {}, {{0, 0, 5}}}, &Green},
      {{Pieces::GreenPosts, M, three, ahead3, 0, 2, "posts", {}}, &Green},
      {{Pieces::GreenBumpers, M, three, ahead3, 0, 2, "bumpers", {}}, &Green},
      {{Pieces::GreenPond, M, three, ahead3, 0, 3, "pond", {}, {{2.6f, 0, 3.4f}, {2.8f, 0, 8.6f}}}, &Green},
      {{Pieces::GreenOpen, M, three, ahead3, 0, 3, "open", {}}, &Green},
      {{Pieces::Fork, M, three, ahead3, 0, 2, "fork", {}, {{-3.6f, 0, 3.0f}, {-3.8f, 0, 9.0f}}}, &Green},
      {{Pieces::ForkShortcut, M, three, ahead3, 0, 3, "fork", {}, {{3.6f, 0, 3.0f}, {3.8f, 0, 9.0f}}}, &Green},
      {{Pieces::BankLeft, M, jogL, {-6, 0, 6}, -90, 1, "bank", {}, {{-1.76f, 0, 4.24f}}}, &Bank},
      {{Pieces::BankRight, M, jogR, {6, 0, 6}, 90, 1, "bank", {}, {{1.76f, 0, 4.24f}}}, &Bank},
      {{Pieces::JumpWater, M, {{0, 0}, {0, 1}, {0, 2}}, ahead3, 0, 4, "jump", {}}, &JumpWater},
      {{Pieces::Tunnel, M, two, ahead2, 0, 1, "tunnel", {}}, &Tunnel},
      {{Pieces::ChuteDrop, M, {{0, 0}, {0, 1}, {0, 2}}, {0, -2, 3 * kTileSize}, 0, 2, "chute", {}}, &ChuteDrop},
      {{Pieces::EndHole, PieceRole::End, one, ahead, 0, 0, "", {}}, &EndHole},
      {{Pieces::EndHoleBank, PieceRole::End, two, ahead2, 0, 1, "", {}}, &EndHole},
      {{Pieces::EndHoleRing, PieceRole::End, one, ahead, 0, 2, "", {}}, &EndHole},
      {{Pieces::EndGreen, PieceRole::End, three, ahead3, 0, 0, "green", {}}, &EndGreen},
      {{Pieces::EndGreenHump, PieceRole::End, three, ahead3, 0, 2, "hump", {}}, &EndGreen},
      {{Pieces::EndGreenLeft, PieceRole::End, jogL, {-4, 0, 8}, 0, 1, "green", {}}, &EndGreen},
      {{Pieces::EndGreenRight, PieceRole::End, jogR, {4, 0, 8}, 0, 1, "green", {}}, &EndGreen},
  };
  return entries;
}

}  // namespace

const std::vector<PieceInfo>& PieceCatalog() {
  // Copied once from the table; name and feature point to string literals, so the copies share the
  // same text.
  static const std::vector<PieceInfo> infos = [] {
    std::vector<PieceInfo> v;
    for (const Entry& e : Entries()) v.push_back(e.info);
    return v;
  }();
  return infos;
}

// A linear search by exact, case-sensitive text; the pointer leads into the static catalogue and
// stays valid while the program runs normally.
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
    // Keeps a template already registered under this name, so a repeated call does not register it
    // twice.
    if (qf::Resources::Has(e.info.name)) continue;
    std::string n = e.info.name;
    // The callback holds its own copy of the name and looks the row up when it runs, so it does
    // not depend on the loop variable.
    qf::Resources::Register(n, [n] { return BuildPiece(n); });
  }
}

}  // namespace game
