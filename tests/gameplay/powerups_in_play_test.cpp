// Jump and stop power-ups during a shot: a jump once per shot and only while the ball rolls; a stop
// that halts the rolling ball at every tap.
#include <gtest/gtest.h>

#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_stop_inuse.h"
#include "tests/gameplay/shot_rig.h"

namespace game::testing {
namespace {
using namespace qf;

TEST(PowerupsInPlay, JumpOncePerShotOnlyWhileRolling) {
  Powerup_Jump_InUse* jump = nullptr;
  ShotRig rig({}, [&] { jump = GameObject::Create("Jump")->AddComponent<Powerup_Jump_InUse>(); });
  PlayerPrefs::SetInt(kTotalJumps, 1);
  jump->Ball = rig.rb;
  rig.ic->PJI = jump;
  jump->StartJump();
  ASSERT_TRUE(jump->isActive);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, -1), 0);

  jump->CheckForJump();
  EXPECT_TRUE(jump->AllowedJump) << "a tap at rest keeps the jump";
  rig.Strike(0.0f, 0.4f);
  rig.engine.RunFrames(3);
  jump->CheckForJump();
  EXPECT_GT(rig.rb->velocity().y, 3.0f);
  EXPECT_FALSE(jump->AllowedJump);
  float vy = rig.rb->velocity().y;
  jump->CheckForJump();
  EXPECT_FLOAT_EQ(rig.rb->velocity().y, vy) << "one jump per shot";
}

TEST(PowerupsInPlay, StopHaltsTheRollingBall) {
  Powerup_Stop_InUse* stop = nullptr;
  ShotRig rig({}, [&] { stop = GameObject::Create("Stop")->AddComponent<Powerup_Stop_InUse>(); });
  PlayerPrefs::SetInt(kTotalStops, 2);
  stop->Ball = rig.rb;
  stop->StartStop();
  rig.Strike(0.0f, 0.8f);
  rig.engine.RunFrames(10);
  ASSERT_GT(Vec3::Magnitude(rig.rb->velocity()), 1.0f);
  stop->CheckForStop();
  EXPECT_LT(Vec3::Magnitude(rig.rb->velocity()), 1e-4f);
  EXPECT_FALSE(rig.rb->isKinematic());
  EXPECT_FALSE(stop->AllowedStop);
}

}  // namespace
}  // namespace game::testing
