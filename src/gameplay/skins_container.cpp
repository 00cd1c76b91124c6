/*
 * Awake copies the catalogue into parallel lists and makes the two shared meshes, keeping whatever
 * was already set. The texture lists start as empty slots, which BallTexture and TrackTexture fill
 * when first asked. Awake must run before either reader, because an unsized list makes every index
 * read null.
 */
#include "gameplay/skins_container.h"

#include "course/course_skins.h"
#include "course/course_units.h"
#include "gameplay/skin_catalog.h"
#include "platform/render/primitives.h"
#include "platform/render/texture.h"

namespace game {
using namespace qf;

void Skins_Container::Awake() {
  const auto& balls = BallSkinCatalog();
  // The three lists are filled together so that one index fits them all; names set beforehand
  // leave all three untouched.
  if (BallNames.empty()) {
    for (const auto& b : balls) {
      BallNames.push_back(b.name);
      BallCategory.push_back(b.category);
      MeshType.push_back(b.mesh);
    }
  }
  TexturesBall.resize(BallNames.size());
  if (TexturesTrack.empty()) TexturesTrack.resize(kCourseSkinCount);
  if (!MeshGolf) {
    Primitives::GolfBallOptions o;
    o.radius = kBallRadius;
    o.segments = 96;
    o.rings = 72;
    MeshGolf = std::make_shared<MeshData>(Primitives::GolfBall(o));
  }
  if (!MeshSports) MeshSports = std::make_shared<MeshData>(Primitives::SportsBall(kBallRadius));
}

std::shared_ptr<Texture> Skins_Container::BallTexture(int index) {
  if (index < 0 || index >= static_cast<int>(TexturesBall.size())) return nullptr;
  // The slot is taken by reference, so the painted picture stays in the table and later calls
  // return the same texture.
  auto& slot = TexturesBall[index];
  const auto& balls = BallSkinCatalog();
  if (!slot && index < static_cast<int>(balls.size()))
    slot = TextureGen::ToTexture(balls[index].paint(BallTextureSize), balls[index].name);
  return slot;
}

std::shared_ptr<Texture> Skins_Container::TrackTexture(int index) {
  if (index < 0 || index >= static_cast<int>(TexturesTrack.size())) return nullptr;
  auto& slot = TexturesTrack[index];
  // A slot past the built-in course skins is never painted; it returns whatever was put there, or
  // null.
  if (!slot && index < kCourseSkinCount) slot = CourseSkinTexture(index);
  return slot;
}

std::shared_ptr<MeshData> Skins_Container::BallMesh(int index) const {
  bool sports = index >= 0 && index < static_cast<int>(MeshType.size()) && MeshType[index] == mesh_Type::MeshSports;
  return sports ? MeshSports : MeshGolf;
}

}  // namespace game
