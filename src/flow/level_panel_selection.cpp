/*
 * Turns the newest open level into a scroll position, using the place its button has in the
 * laid-out grid.
 */
#include "flow/level_panel_selection.h"

#include <algorithm>

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void Level_Panel_Selection::ShowNewestLevel() {
  if (!Scroll || !Scroll->content || Buttons.empty()) return;
  // Arranged first because the button position read below comes from the grid's layout.
  if (auto* grid = Scroll->content->GetComponent<GridLayoutGroup>()) grid->Arrange();
  int level = std::clamp(PlayerPrefs::GetInt(kLevelsPlayed, 0) + 1, 1, static_cast<int>(Buttons.size()));
  Level_Button_Detail* button = Buttons[static_cast<size_t>(level - 1)].get();
  RectTransform* rt = button ? button->GetComponent<RectTransform>() : nullptr;
  RectTransform* view = Scroll->viewport ? Scroll->viewport.get() : Scroll->rectTransform();
  if (!rt || !view) return;
  float contentHeight = Scroll->content->rect().height;
  float viewHeight = view->rect().height;
  if (contentHeight <= viewHeight) return;
  float fromTop = -rt->anchoredPosition.y;  // the grid places cells below the content's top
  // Half a view is subtracted to centre the button. With content 2000, view 800 and fromTop 1000,
  // the offset is 600 and the position 1 - 600 / 1200 = 0.5, where 1 is the top.
  float offset = std::clamp(fromTop - viewHeight * 0.5f, 0.0f, contentHeight - viewHeight);
  Scroll->SetVerticalNormalizedPosition(1.0f - offset / (contentHeight - viewHeight));
}

}  // namespace game
