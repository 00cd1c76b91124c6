// The builder of each piece template (used by the catalogue; see piece_catalog.h for the names).
#pragma once

#include "course/piece_catalog.h"

namespace game::PieceBuilders {

// Declares one function per kind of piece, with the signature the catalogue's table stores as a
// function pointer. Each gets its PieceInfo row, and where several rows share a builder, such as
// Bend for left and right, the row tells the variants apart.
qf::GameObject* Start(const PieceInfo& info);
qf::GameObject* Straight(const PieceInfo& info);
qf::GameObject* Bend(const PieceInfo& info);
qf::GameObject* Slope(const PieceInfo& info);
qf::GameObject* BumpOrDip(const PieceInfo& info);
qf::GameObject* RampGap(const PieceInfo& info);
qf::GameObject* NarrowBridge(const PieceInfo& info);

// Shares its name with an obstacle class in game; inside this namespace the plain name means the
// function, so the class needs game:: in front. The HangingBall2 row uses this builder too.
qf::GameObject* HangingBall(const PieceInfo& info);
qf::GameObject* MovingPlatforms(const PieceInfo& info);
qf::GameObject* AutoDoor(const PieceInfo& info);
qf::GameObject* Striker(const PieceInfo& info);
qf::GameObject* RotatingBridge(const PieceInfo& info);
qf::GameObject* Bridge(const PieceInfo& info);
qf::GameObject* RotatingObstacle(const PieceInfo& info);
qf::GameObject* Rotor(const PieceInfo& info);
qf::GameObject* RotatingFan(const PieceInfo& info);

qf::GameObject* Booster(const PieceInfo& info);
qf::GameObject* Portal(const PieceInfo& info);
qf::GameObject* Glass(const PieceInfo& info);

qf::GameObject* EndHole(const PieceInfo& info);

// Serves thirteen rows, from the 2x2 jogs to the forks.
qf::GameObject* Green(const PieceInfo& info);
qf::GameObject* EndGreen(const PieceInfo& info);

qf::GameObject* Bank(const PieceInfo& info);
qf::GameObject* JumpWater(const PieceInfo& info);
qf::GameObject* Tunnel(const PieceInfo& info);
qf::GameObject* ChuteDrop(const PieceInfo& info);

}  // namespace game::PieceBuilders
