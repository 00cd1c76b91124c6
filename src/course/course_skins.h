// Course skins: felt textures the store sells and the level start puts on the felt
// ("Selected_Track" indexes them, from 0). Generated once per run and then shared read-only.
#pragma once

#include <memory>
#include <string>

namespace qf {
class Texture;
}

namespace game {

inline constexpr int kCourseSkinCount = 8;

// Felt texture of skin i (0 .. kCourseSkinCount - 1); an out-of-range index gives skin 0.
std::shared_ptr<qf::Texture> CourseSkinTexture(int index);
// Shown name of skin i ("Meadow", ...).
std::string CourseSkinName(int index);

}  // namespace game
