// The scenery made once per run fits each course: no tree stands on or leans over its tiles, and
// the lawn lies below its lowest piece.
#include <gtest/gtest.h>

#include <cmath>

#include "course/course_assembly.h"
#include "course/course_units.h"
#include "course/instantiate_environment.h"
#include "course/piece_catalog.h"
#include "platform/core/core.h"

using namespace game;

namespace {

TEST(FitEnvironment, TreesStayOffALongCourseAndTheLawnFollowsItDown) {
  qf::Engine engine;
  RegisterEnvironmentTemplate();
  qf::GameObject* env = qf::Instantiate(qf::Resources::Load("Course_Environment"));
  ASSERT_TRUE(env);
  // Straight out through the ring of trees, down a chute, and on.
  CourseData c;
  c.name = "Track_1";
  std::vector<std::string> chain = {Pieces::Start};
  for (int i = 0; i < 12; ++i) chain.push_back(Pieces::Straight);
  chain.push_back(Pieces::ChuteDrop);
  for (int i = 0; i < 6; ++i) chain.push_back(Pieces::Straight);
  chain.push_back(Pieces::EndHole);
  qf::Vector3 pos(0.0f);
  for (const std::string& name : chain) {
    CoursePiece p;
    p.templateName = p.name = name;
    p.position = pos;
    c.pieces.push_back(p);
    pos += FindPiece(name)->exitPosition;
  }
  c.path = {{0, 2, 0}};
  c.fallHeight = -6.0f;
  qf::GameObject* course = BuildCourse(c);
  ASSERT_TRUE(course);
  engine.RunFrames(2);

  EXPECT_FLOAT_EQ(env->transform()->position().y, -2.0f) << "the lawn stands below the lower level";
  int shown = 0, hidden = 0;
  for (qf::Transform* group : env->transform()->children()) {
    if (group->gameObject()->name() != "Trees") continue;
    for (qf::Transform* tree : group->children()) {
      qf::Vector3 t = tree->position();
      // Distance from the tree's trunk to the lane's middle line (x = 0, z from 0 to pos.z).
      float dz = std::max(0.0f, std::max(-t.z, t.z - pos.z));
      float near = std::hypot(t.x, dz);
      if (tree->gameObject()->activeSelf()) {
        ++shown;
        EXPECT_GT(near, kTileSize * 0.5f + 2.9f) << "a tree stands on the course at " << t.x << ", " << t.z;
      } else {
        ++hidden;
      }
    }
  }
  EXPECT_GT(hidden, 0) << "the course runs through the ring of trees";
  EXPECT_GT(shown, 30) << "the rest of the scenery stays";
}

}  // namespace
