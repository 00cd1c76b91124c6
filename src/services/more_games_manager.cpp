/*
 * Opens and closes the more-games panel and copies the loaded entries into its rows. Start links
 * this manager and the data component in both directions: the panel reads the lists, and the data
 * calls RefreshRows as icons arrive. Icons that arrive while the panel is closed are not drawn
 * then; the next opening picks them up.
 */
#include "services/more_games_manager.h"

#include "flow/back_key.h"
#include "platform/services/system_opener.h"
#include "services/analytics_manager.h"
#include "services/more_games_data.h"

namespace game {
using namespace qf;

void MoreGames_Manager::Start() {
  if (!MGD) MGD = Engine::Current().FindObjectOfType<MoreGames_Data>(true);
  if (MGD) MGD->MGM = this;
  // Registers the back key only if the object has no closable yet. The callbacks hold a Ref and
  // test it, so they do nothing once the manager is gone.
  if (!GetComponent<Back_Closable>())
    Back_Key::Make(
        gameObject(), [r = Ref<MoreGames_Manager>(this)] { if (r) r->On_MoreGames_Close(); },
        [r = Ref<MoreGames_Manager>(this)] { return r && r->isOpen(); });
  SetEnabled(false);
}

void MoreGames_Manager::OnMG_Click() {
  if (Canvas_MoreGames) Canvas_MoreGames->SetEnabled(true);
  if (RaycastMG) RaycastMG->SetEnabled(true);
  SetEnabled(true);
  // Must be set before RefreshRows, which returns at once while the panel is closed.
  open_ = true;
  RefreshRows();
}

void MoreGames_Manager::On_MoreGames_Close() {
  if (Canvas_MoreGames) Canvas_MoreGames->SetEnabled(false);
  if (RaycastMG) RaycastMG->SetEnabled(false);
  SetEnabled(false);
  open_ = false;
}

void MoreGames_Manager::RefreshRows() {
  if (!open_ || !MGD) return;
  const MoreGames_Data& d = *MGD;
  for (int i = 0; i < d.TotalIconsLoaded; ++i) {
    size_t k = static_cast<size_t>(i);
    // Each row list is checked separately, so a scene with fewer rows than entries, or with unset
    // references, fills what it has.
    if (k < Img_Icons.size() && Img_Icons[k] && k < d.Icon_Images.size()) Img_Icons[k]->sprite = d.Icon_Images[k];
    if (k < T_GameNames.size() && T_GameNames[k] && k < d.GameNames.size()) T_GameNames[k]->text = d.GameNames[k];
    if (k < T_GameDesc.size() && T_GameDesc[k] && k < d.Game_Descriptions.size())
      T_GameDesc[k]->text = d.Game_Descriptions[k];
    if (k < GameStrip.size() && GameStrip[k]) GameStrip[k]->SetActive(true);
  }
}

void MoreGames_Manager::OnGameClick(int index) {
  // Logged before the index check, so a click on a row without an entry still counts; index 0 is
  // "Game_1".
  AnalyticsManager::LogEvent_GA("MoreGames_List", "Game_" + std::to_string(index + 1), "Clicked");
  if (!MGD || index < 0 || static_cast<size_t>(index) >= MGD->URLs_Game.size()) return;
  SystemOpener::Open(MGD->URLs_Game[static_cast<size_t>(index)]);
}

}  // namespace game
