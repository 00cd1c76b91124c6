/*
 * Eases the image toward TargetCol while Allow is set; after Duration, GoNow ends that and
 * requests level 1.
 */
#include "flow/go_to_main_menu.h"

#include "flow/color_ease.h"
#include "flow/loading_manager.h"

namespace game {
using namespace qf;

void GoToMainMenu::Start() { StartCoroutine(GoNow()); }

Routine GoToMainMenu::GoNow() {
  co_await WaitForSeconds(Duration);
  // Cleared first, or Update would pull Col_Trans back toward TargetCol.
  Allow = false;
  if (Im) Im->color = Col_Trans;
  if (Loading_Manager* loader = Loading_Manager::Instance()) loader->Load_Level(1, 0.1f, false, false);
}

void GoToMainMenu::Update() {
  if (Allow && Im) Im->color = LerpColor(Im->color, TargetCol, Speed * Time::deltaTime());
}

}  // namespace game
