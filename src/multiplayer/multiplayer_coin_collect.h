// MultiplayerCoinCollect: a collectible coin of a match course. Each phone draws the coin's value
// from a fixed table of sixteen (10 or 15), shows it on the coin and turns the coin to the camera.
// The own ball picking it up tells the opponent (whose copy of the coin vanishes), counts the value
// in the match's BonusCollected and hides the coin. Match_Coins puts the two coins on a course's
// coin slots when the match scene starts.
#pragma once

#include <array>
#include <memory>

#include "platform/core/core.h"

namespace qf {
class MeshRenderer;
class Texture;
}  // namespace qf

namespace game {

class MultiplayerCoinCollect : public qf::Component {
 public:
  static constexpr int TotalValues = 16;
  static constexpr std::array<int, TotalValues> Values = {10, 15, 15, 15, 10, 10, 15, 15, 15, 15, 10, 15, 10, 15, 15, 10};
  int Val = 0;
  int ID = 0;
  // The face that shows the value.
  qf::Ref<qf::MeshRenderer> T;

  void Start() override;
  // Back on the course (a rematch): it can be picked up again.
  void OnEnable() override;
  void Update() override;
  void OnCollectThis();

  // The value at table index i (0..15).
  static int ValueAt(int i) { return Values[static_cast<size_t>(i)]; }
  // The coin's face with its value written on it.
  static std::shared_ptr<qf::Texture> FaceTexture(int value);
  // A coin object for slot `id` (tag "MultiplayerCollectible", a trigger the ball passes through).
  static qf::GameObject* Build(int id);

 private:
  bool collected_ = false;
};

// On the course loader: puts a coin on each of the course's slots "CoinSlot_0" and "CoinSlot_1".
class Match_Coins : public qf::Component {
 public:
  void Start() override;
};

}  // namespace game
