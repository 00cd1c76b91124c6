// The catalogue of ball skins: names, store categories, meshes and the painter of each picture. Constant data; Skins_Container turns it into the scene's table.
#pragma once

#include <functional>
#include <vector>

#include "gameplay/skins_container.h"
#include "platform/render/texture_gen.h"

namespace game {

struct BallSkinDef {
  const char* name;
  Skins_Container::Balls_Category category;
  Skins_Container::mesh_Type mesh;
  std::function<qf::TextureGen::Image(int width)> paint;
};

const std::vector<BallSkinDef>& BallSkinCatalog();

}  // namespace game
