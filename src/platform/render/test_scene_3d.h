// The 3D half of the test scene: a lit dimpled ball with a blob shadow on a textured felt green,
// an aim line, a ball circling with a trail, and a flag on a pole with cloth, under a sky
// gradient. Objects are named ("Main Camera", "Sun", "Ground", "Ball", "AimLine", "Orbiter",
// "Pole", "Flag") so tests and the interface half can find them.
#pragma once

namespace qf {

void BuildTestScene3D();

}  // namespace qf
