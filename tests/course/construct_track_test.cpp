// Course assembly: piece counts, determinism, no self-overlap; the path tools.
#include <gtest/gtest.h>

#include <set>

#include "course/authoring/assign_and_generate_walkthrough_path.h"
#include "course/authoring/construct_track.h"
#include "course/authoring/correct_path_direction.h"
#include "course/authoring/course_builder.h"
#include "course/authoring/start_and_end_wiring.h"
#include "course/my_ends.h"
#include "course/piece_catalog.h"

using namespace game;

namespace {

// Builds a course and returns its finished builder. The templates must be registered before
// Resources::Load asks for them, and the fields are filled inside the batch so that the builder
// has its list, size and seed when it runs. Callers create an Engine first and read the result
// straight away, without running a frame.
Construct_Track* MakeBuilder(int maxObjs, uint64_t seed, const std::vector<std::string>& middles) {
  RegisterPieceTemplates();
  Construct_Track* ct = nullptr;
  qf::BuildBatch([&] {
    qf::GameObject* cam = qf::GameObject::Create("Main Camera");
    auto* tl = cam->AddComponent<Track_List>();
    for (const std::string& m : middles) tl->Track_Objs.push_back(qf::Resources::Load(m));
    tl->End_Objss = {qf::Resources::Load(Pieces::EndHole)};
    tl->Start_Obj = qf::Resources::Load(Pieces::Start);
    ct = cam->AddComponent<Construct_Track>();
    ct->TL = tl;
    ct->Max_Objs = maxObjs;
    ct->Seed = seed;
  });
  return ct;
}

// Keeps the order of Current_Track_Objs, so comparing two results compares the sequence of pieces
// and not just the selection.
std::vector<std::string> Names(Construct_Track* ct) {
  std::vector<std::string> out;
  for (auto& o : ct->Current_Track_Objs) out.push_back(o->name());
  return out;
}

// Max_Objs counts the start and end pieces too: 3 leaves room for one middle piece. The builder
// also switches itself off when done, which the rebuild test relies on.
TEST(Construct_Track, MaxObjsThreeGivesExactlyOneMiddlePiece) {
  qf::Engine engine;
  Construct_Track* ct = MakeBuilder(3, 5, {Pieces::Straight, Pieces::BendLeft});
  ASSERT_FALSE(ct->Failed);
  auto names = Names(ct);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names.front(), std::string("_") + Pieces::Start);
  EXPECT_EQ(names.back(), std::string("_") + Pieces::EndHole);
  EXPECT_EQ(ct->Track_Parent->name(), "Track_1");
  EXPECT_FALSE(ct->enabled());
}

// Each seed is built twice, each time in a new Engine so that no object carries over from the
// first run. The pool mixes bends both ways with straights and portals, which gives a chain the
// chance to turn back on itself.
TEST(Construct_Track, SameSeedSameCourseAndNoChainOverlapsItself) {
  const std::vector<std::string> pool = {Pieces::Straight, Pieces::BendLeft, Pieces::BendRight, Pieces::Portal};
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    std::vector<std::string> first;
    std::vector<qf::Vector3> firstPos;
    for (int run = 0; run < 2; ++run) {
      qf::Engine engine;
      Construct_Track* ct = MakeBuilder(16, seed, pool);
      ASSERT_FALSE(ct->Failed) << seed;
      // The set drops repeats while count does not, so they differ as soon as a tile is used
      // twice. Two pieces of one tile each on the same spot would give a set of 1 against a count
      // of 2.
      std::set<std::pair<int, int>> tiles;
      size_t count = 0;
      std::vector<qf::Vector3> pos;
      for (auto& o : ct->Current_Track_Objs) {
        // Start and end pieces carry a leading underscore in their object names, which has to go
        // before PieceTiles can look the piece up.
        std::string n = o->name()[0] == '_' ? o->name().substr(1) : o->name();
        for (auto t : PieceTiles(n, o->transform()->position(), o->transform()->eulerAngles().y)) {
          tiles.insert(t);
          ++count;
        }
        pos.push_back(o->transform()->position());
      }
      EXPECT_EQ(tiles.size(), count) << "seed " << seed << ": two pieces share a tile";
      // Run 0 only records names and positions; run 1 is compared with them. Positions are
      // compared exactly, without a tolerance.
      if (run == 0) first = Names(ct), firstPos = pos;
      else {
        EXPECT_EQ(Names(ct), first) << seed;
        EXPECT_EQ(pos, firstPos) << seed;
      }
    }
  }
}

// Enabling the builder again makes it build once more. The Ref to the old parent turns false when
// that object is destroyed, and the frame in between gives the rebuild and the removal time to
// happen.
TEST(Construct_Track, RebuildingTheSameNumberReplacesTheCourse) {
  qf::Engine engine;
  Construct_Track* ct = MakeBuilder(4, 3, {Pieces::Straight});
  qf::Ref<qf::GameObject> before = ct->Track_Parent;
  ct->SetEnabled(true);
  engine.RunFrames(1);
  EXPECT_FALSE(before);
  EXPECT_TRUE(ct->Track_Parent);
}

// Twelve pieces take the numbering past 9, which shows that names are padded to three digits (009,
// then 010) and so sort in path order. Pieces sit at height 1: the parent ends up at 4.5 and the
// checked node at 3, while node 5 keeps its piece's z of 5 × 4 = 20.
TEST(WalkthroughPath, NodesPerPieceNamedByTheRuleAndLifted) {
  qf::Engine engine;
  qf::GameObject* course = qf::GameObject::Create("Track_3");
  auto* gen = course->AddComponent<AssignAndGenerateWalkthroughPath>();
  for (int i = 0; i < 12; ++i) {
    qf::GameObject* p = qf::GameObject::Create("piece", course->transform());
    p->transform()->SetPosition({0, 1.0f, 4.0f * i});
    gen->TrackObjs.push_back(p->transform());
  }
  gen->TrackNumber = 3;
  gen->GeneratePathNow();
  gen->GeneratePathNow();  // regenerating replaces the first path
  engine.RunFrames(1);
  int paths = 0;
  // The comparison adds 1 for each child with the path's name, so a leftover first path would give
  // 2.
  for (qf::Transform* c : course->transform()->children()) paths += c->gameObject()->name() == "_WalkthroughPath_3";
  EXPECT_EQ(paths, 1);
  qf::GameObject* parent = gen->goParent.get();
  ASSERT_NE(parent, nullptr);
  EXPECT_NEAR(parent->transform()->position().y, 1.0f + 3.5f, 1e-5f);
  std::vector<std::string> names;
  for (qf::Transform* c : parent->transform()->children()) names.push_back(c->gameObject()->name());
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0], "000");
  EXPECT_EQ(names[9], "009");
  EXPECT_EQ(names[10], "010");
  EXPECT_EQ(names[11], "011");
  EXPECT_NEAR(parent->transform()->GetChild(5)->position().z, 20.0f, 1e-5f);
  EXPECT_NEAR(parent->transform()->GetChild(5)->position().y, 3.0f, 1e-5f);
}

// Nodes start at z = 0 to 4 in child order. Afterwards the first child is at 4 and the last at 0,
// yet the names still rise from 00 to 04, so numbering follows the new direction.
TEST(CorrectPathDirection, ReversesPositionsAndRenamesInListOrder) {
  qf::Engine engine;
  qf::GameObject* path = qf::GameObject::Create("_WalkthroughPath_1");
  for (int i = 0; i < 5; ++i)
    qf::GameObject::Create("000" + std::to_string(i), path->transform())->transform()->localPosition = {0, 0, float(i)};
  CorrectPathDirection* c = nullptr;
  // TotalNodes has to be set inside the batch, because the component does its work as the batch
  // ends and then resets the count to 0.
  qf::BuildBatch([&] {
    c = path->AddComponent<CorrectPathDirection>();
    c->TotalNodes = 5;
  });
  std::vector<std::string> names;
  for (qf::Transform* t : path->transform()->children()) names.push_back(t->gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"00", "01", "02", "03", "04"}));
  EXPECT_FLOAT_EQ(path->transform()->GetChild(0)->localPosition.z, 4.0f);
  EXPECT_FLOAT_EQ(path->transform()->GetChild(4)->localPosition.z, 0.0f);
  EXPECT_FALSE(c->enabled());
  EXPECT_EQ(c->TotalNodes, 0);
}

TEST(StartAndEndWiring, StartBlockAndEndAnchor) {
  qf::Engine engine;
  RegisterPieceTemplates();
  qf::GameObject* start = qf::Instantiate(qf::Resources::Load(Pieces::Start));
  start->SetName("_Track_Start");
  qf::Transform* sp = start->transform()->FindInTree("startposition");
  ASSERT_NE(sp, nullptr);
  qf::GameObject* nest = qf::GameObject::Create("Tee_Group", start->transform());
  // Moves the start position one level down, so the check below passes only if AssignStartBlock
  // finds it deeper in the tree and brings it back to the piece's root.
  sp->SetParent(nest->transform(), true);
  start->AddComponent<AssignStartBlock>();
  EXPECT_EQ(sp->parent(), start->transform());
  // Two pieces: each one's Ends[0] is its own "End".
  qf::GameObject* a = qf::Instantiate(qf::Resources::Load(Pieces::Straight));
  qf::GameObject* b = qf::Instantiate(qf::Resources::Load(Pieces::BendLeft));
  // The lists are emptied so that Ends[0] can come only from Assign_End. With two pieces present,
  // a search by name across the scene could hand one piece the other's end.
  a->GetComponent<My_Ends>()->Ends.clear();
  b->GetComponent<My_Ends>()->Ends.clear();
  a->AddComponent<Assign_End>();
  b->AddComponent<Assign_End>();
  EXPECT_EQ(b->GetComponent<My_Ends>()->Ends[0]->parent(), b->transform());
  EXPECT_EQ(a->GetComponent<My_Ends>()->Ends[0]->parent(), a->transform());
}

// Each listed level has a plan that names a new piece. Counting exactly one catches both a course
// that lacks it and one that repeats it.
TEST(CourseBuilder, IntroductionLevelsCarryTheirNewPieceOnce) {
  for (int n : {9, 11, 23, 37}) {
    qf::Engine engine;
    CourseData data;
    std::string error;
    ASSERT_TRUE(BuildCourseData({n, 0, 0, false}, &data, &error)) << error;
    LevelPlan plan = PlanForLevel(n, false);
    int count = 0;
    for (auto& p : data.pieces) count += p.templateName == plan.introduces;
    EXPECT_EQ(count, 1) << n;
    EXPECT_GE(data.details.Max_Hits, 2);
  }
}

}  // namespace
