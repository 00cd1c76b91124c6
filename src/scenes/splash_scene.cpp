/*
 * Builds the splash: a camera carrying the two-second timer that leads onward, and a canvas with
 * backdrop, logo, tagline and a turning ring. Picture drawing for later scenes is started first,
 * so that it can use the whole wait.
 */
#include "scenes/splash_scene.h"

#include "flow/go_to_main.h"
#include "flow/loading_circle.h"
#include "multiplayer/profile_pictures.h"
#include "scenes/main_menu_scene.h"
#include "scenes/matchmaking_screen.h"

namespace game {
using namespace qf;

void BuildSplashScene() {
  // The splash waits two seconds: time enough to draw the menu's pictures off the main thread.
  scene_kit::MakeMenuPicturesInBackground();
  DrawProfilePicturesInBackground();
  MakeMatchmakingPicturesInBackground();
  GameObject* cam = scene_kit::CreateSceneCamera(LevelType::Level_Type::Splash, Music_Manager::Scene_Type::None);
  // Shortening this delay also shortens the head start of the background drawing begun above.
  cam->AddComponent<GoToMain>()->Delay = 2.0f;

  Canvas* canvas = UiFactory::CreateCanvas("SplashCanvas", 0);
  Transform* root = canvas->transform();
  scene_kit::CreateBackdrop(root);
  RectTransform* logo = scene_kit::CreateLogo(root, 1.3f);
  // Passing the logo's own sizeDelta moves it without undoing the size CreateLogo gave it.
  logo->Place({0.5f, 0.5f}, {0, 60}, logo->sizeDelta);
  Text* tagline = UiFactory::CreateText("Tagline", root, "Mini golf, one hole at a time", 30, UiTheme::TextLight(),
                                        TextAnchor::MiddleCenter);
  tagline->rectTransform()->Place({0.5f, 0.5f}, {0, -130}, {800, 44});
  tagline->shadow = true;
  Image* spinner = UiFactory::CreateImage("Spinner", root, UiSprites::Ring(64, 8), UiTheme::Gold(), Image::Type::Filled);
  spinner->fillMethod = Image::FillMethod::Radial360;
  // 0.7 of a turn is an arc of 252 degrees, open enough for the rotation to be seen.
  spinner->fillAmount = 0.7f;
  spinner->rectTransform()->Place({0.5f, 0}, {0, 70}, {56, 56});
  spinner->gameObject()->AddComponent<LoadingCircle>()->Speed = 300.0f;
}

}  // namespace game
