// Level start: the skin and flag tables, dressing the player's ball, placing it on the start.
#include <gtest/gtest.h>

#include <set>

#include "gameplay/flags_container.h"
#include "gameplay/skins_container.h"
#include "gameplay/start_game.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "tests/gameplay/shot_rig.h"

namespace game::testing {
namespace {
using namespace qf;

// Checks the tables first and then their use on the ball. The catalogue test reads skins and flags
// by index, including indices outside the range. The other tests go through StartRig, which adds a
// start block and a Start_Game to the shot course and hands the ball over with
// SetPlayerBallPosition; position, aim and skin are then compared with the block and the table.
TEST(SkinsContainer, CatalogueCoversEveryCategoryAndBothMeshes) {
  Engine engine;
  Skins_Container* sc = nullptr;
  FlagsContainer* fc = nullptr;
  BuildBatch([&] {
    GameObject* go = GameObject::Create("Skins");
    sc = go->AddComponent<Skins_Container>();
    fc = go->AddComponent<FlagsContainer>();
  });
  engine.RunFrames(1);
  // Lower bounds, so the tables can grow without touching the test. Ball 27, used further down,
  // relies on there being at least 40.
  EXPECT_GE(sc->ballCount(), 40);
  EXPECT_GE(sc->trackCount(), 6);
  EXPECT_GE(fc->TotalFlags, 12);
  std::set<int> categories;
  std::set<std::string> names;
  bool golf = false, sports = false;
  for (int i = 0; i < sc->ballCount(); ++i) {
    categories.insert(static_cast<int>(sc->BallCategory[i]));
    names.insert(sc->BallNames[i]);
    (sc->MeshType[i] == Skins_Container::mesh_Type::MeshSports ? sports : golf) = true;
    auto tex = sc->BallTexture(i);
    ASSERT_TRUE(tex) << sc->BallNames[i];
    // Each ball texture must be twice as wide as it is high, the shape of a map that wraps once
    // around a sphere.
    EXPECT_EQ(tex->width(), 2 * tex->height());
  }
  EXPECT_EQ(categories.size(), 7u);
  EXPECT_EQ(names.size(), static_cast<size_t>(sc->ballCount())) << "names are unique";
  EXPECT_TRUE(golf && sports);
  EXPECT_NE(sc->MeshGolf, sc->MeshSports);
  for (int i = 0; i < fc->TotalFlags; ++i) EXPECT_TRUE(fc->Flag(i)) << i;
  // Indices outside the tables read as nothing rather than crashing.
  for (int bad : {-1, sc->ballCount(), 100000}) {
    // ballCount() is the first index past the end. A bad index gives no texture but still gives a
    // mesh, the golf one, so a ball keeps a shape.
    EXPECT_FALSE(sc->BallTexture(bad));
    EXPECT_EQ(sc->BallMesh(bad), sc->MeshGolf);
  }
  EXPECT_FALSE(sc->TrackTexture(-1));
  // Valid flags run from 0 to TotalFlags - 1, so this is the first index past the end.
  EXPECT_FALSE(fc->Flag(fc->TotalFlags));
}

// The start block and the main camera's Start_Game, with the ball created by Ball_Container.
struct StartRig {
  std::unique_ptr<ShotRig> rig;
  Start_Game* sg = nullptr;
  Skins_Container* sc = nullptr;

  explicit StartRig(int selectedBall) {
    rig = std::make_unique<ShotRig>(RigOptions{}, [&] {
      // Written inside the callback because ShotRig switches to the memory store before running
      // it. For 0 the key stays absent, which is the case of a player who has not chosen yet.
      if (selectedBall > 0) PlayerPrefs::SetInt(kSelectedBall, selectedBall);
      GameObject* start = GameObject::Create("startposition");
      start->transform()->SetPosition({2.0f, kBallRadius, 3.0f});
      start->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
      GameObject* cam = GameObject::Create("Main Camera");
      cam->SetTag("MainCamera");
      sg = cam->AddComponent<Start_Game>();
      sc = cam->AddComponent<Skins_Container>();
      sg->SC = sc;
    });
    // Clears the yaw first, so the 90 degrees checked later can come from the start block alone.
    rig->pivot->SetEulerAngles({0.0f, 0.0f, 0.0f});
    // Start_Game needs the pivot before the ball is placed, since placing it also turns the aim.
    sg->Ball_Follower = rig->pivot;
    sg->SetPlayerBallPosition(rig->ball);
  }
};

TEST(StartGame, PlacesTheBallAndTurnsTheAimAlongTheStart) {
  StartRig s(0);
  EXPECT_LT(Vec3::Distance(s.rig->ball->transform()->position(), {2.0f, kBallRadius, 3.0f}), 1e-4f);
  EXPECT_NEAR(s.rig->pivot->eulerAngles().y, 90.0f, 1e-3f);
  // The controller's remembered position must move along with the ball, or it would still hold the
  // place where the rig first set it down.
  EXPECT_LT(Vec3::Distance(s.rig->ic->Last_Position, {2.0f, kBallRadius, 3.0f}), 1e-4f);
}

TEST(StartGame, DressesTheBallInTheChosenSkin) {
  struct Case {
    int selected;  // 0: key absent
  } cases[] = {{0}, {1}, {27}, {1000}};
  for (const Case& c : cases) {
    StartRig s(c.selected);
    auto* mf = s.rig->ball->GetComponentInChildren<MeshFilter>();
    auto* mr = s.rig->ball->GetComponentInChildren<MeshRenderer>();
    // The stored choice counts from 1 and the table from 0: 27 reads entry 26, and a missing key
    // counts as 1 and reads entry 0.
    int index = (c.selected == 0 ? 1 : c.selected) - 1;
    if (index >= s.sc->ballCount()) {
      EXPECT_TRUE(mf->mesh) << "an unknown skin leaves the ball as it was";
      continue;
    }
    EXPECT_EQ(mf->mesh, s.sc->BallMesh(index)) << c.selected;
    EXPECT_EQ(mr->material()->mainTexture, s.sc->BallTexture(index)) << c.selected;
  }
  StartRig first(0);
  EXPECT_EQ(first.rig->ball->GetComponentInChildren<MeshFilter>()->mesh, first.sc->MeshGolf) << "skin 1 is the golf ball";
}

}  // namespace
}  // namespace game::testing
