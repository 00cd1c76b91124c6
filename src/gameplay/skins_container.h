// Skins_Container: the table of ball skins and course skins shared by the level start and the store.
// Index i of TexturesBall, BallNames, BallCategory and MeshType describes ball skin number i + 1.
// Course skins are the course's felt pictures. Pictures are painted on first use (a scene needs one or two of them), so the table is cheap to
// build; BallTexture / TrackTexture are the readers, and an index outside the table reads null.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace qf {
class Texture;
}

namespace game {

class Skins_Container : public qf::Component {
 public:
  // The store's categories (Store_Script uses the same numbers).
  enum class Balls_Category { Country = 0, Special = 1, Colors = 2, Others = 3, Sports = 4, Nature = 5, Animal = 6 };
  enum class mesh_Type { MeshGofl = 0, MeshSports = 1 };

  std::vector<std::shared_ptr<qf::Texture>> TexturesBall;
  std::vector<std::shared_ptr<qf::Texture>> TexturesTrack;
  std::vector<std::string> BallNames;
  std::vector<Balls_Category> BallCategory;
  std::vector<mesh_Type> MeshType;
  std::shared_ptr<qf::MeshData> MeshGolf;
  std::shared_ptr<qf::MeshData> MeshSports;

  void Awake() override;

  int ballCount() const { return static_cast<int>(BallNames.size()); }
  int trackCount() const { return static_cast<int>(TexturesTrack.size()); }
  // Ball skin at 0-based index, painted on first use; null outside the table.
  std::shared_ptr<qf::Texture> BallTexture(int index);
  std::shared_ptr<qf::Texture> TrackTexture(int index);
  // The mesh for a 0-based ball index (golf mesh outside the table).
  std::shared_ptr<qf::MeshData> BallMesh(int index) const;

  // Size of a painted ball skin in pixels (width; height is half).
  int BallTextureSize = 256;
};

}  // namespace game
