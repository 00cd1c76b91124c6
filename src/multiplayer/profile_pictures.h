// The pictures a player can be shown with in a match: round portraits in eight colours, made once
// per run, each as an interface sprite (match screens) and a texture (the marker over the ball).
#pragma once

#include <memory>
#include <vector>

#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace game {

struct ProfilePicture {
  qf::SpritePtr sprite;
  std::shared_ptr<qf::Texture> texture;
};

// Starts drawing the portraits' pixels on a worker thread (the splash asks, so the scene that makes
// the pictures later only turns them into textures).
void DrawProfilePicturesInBackground();
// The list of portraits (always the same order and length on every phone).
std::vector<ProfilePicture> MakeProfilePictures();
// The empty opponent slot: a grey portrait with a question mark look.
ProfilePicture MakeUnknownPicture();

}  // namespace game
