/*
 * Downloads the games list, parses it into parallel lists, then loads the icons one by one in list
 * order. FetchAll is a coroutine that waits on each request, so the panel fills gradually: every
 * decoded icon raises TotalIconsLoaded and asks the panel to redraw. That counter is the boundary
 * between entries that are merely listed and entries that can be shown.
 */
#include "services/more_games_data.h"

#include <algorithm>

#include "platform/services/web_request.h"
#include "services/game_settings.h"
#include "services/more_games_manager.h"
#include "services/web_picture.h"

namespace game {
using namespace qf;

namespace {
// Keeps empty pieces, so n separators give n + 1 parts: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}
}  // namespace

std::vector<MoreGameEntry> ParseMoreGamesList(const std::string& text) {
  std::vector<MoreGameEntry> out;
  for (const std::string& record : Split(text, '|')) {
    // Measured on the raw record, with its line breaks counted.
    if (record.size() <= 10) continue;
    std::vector<std::string> lines;
    for (std::string line : Split(record, '\n')) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Fields are told apart by position among the lines kept, so a dropped short line moves the
      // later ones up a place.
      if (line.size() > 2) lines.push_back(line);
    }
    if (lines.size() < 3) continue;
    MoreGameEntry e{lines[0], lines[1], lines[2], lines.size() > 3 ? lines[3] : std::string()};
    if (!WebRequest::IsFetchableUrl(e.iconUrl) || !WebRequest::IsFetchableUrl(e.gameUrl)) {
      Debug::LogWarning("more games: skipping \"" + e.name + "\": its addresses are not http or https");
      continue;
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Icons and their count are cleared with the texts, since an old icon would otherwise pair with a
// new name at the same index.
void MoreGames_Data::SetEntries(const std::vector<MoreGameEntry>& entries) {
  GameNames.clear();
  URLs_Icon.clear();
  URLs_Game.clear();
  Game_Descriptions.clear();
  Icon_Images.clear();
  TotalIconsLoaded = 0;
  for (auto& e : entries) {
    GameNames.push_back(e.name);
    URLs_Icon.push_back(e.iconUrl);
    URLs_Game.push_back(e.gameUrl);
    Game_Descriptions.push_back(e.description);
  }
}

void MoreGames_Data::Start() {
  if (PromotionHost.empty()) PromotionHost = GameSettings::Load().promotionHost;
  if (PromotionHost.empty()) return;  // no host configured: the scene's entries stand
  StartCoroutine(FetchAll());
}

Routine MoreGames_Data::FetchAll() {
  WebRequestOptions listOptions;
  listOptions.maxBytes = 256 * 1024;
  WebRequestPtr list;
  // Five attempts mean at most four pauses of 0.5 s, because the limit is tested before the wait.
  for (int attempt = 1;; ++attempt) {
    list = WebRequest::Get(PromotionHost + kMoreGamesPath, listOptions);
    co_await list;
    if (list->succeeded()) break;
    if (attempt >= kFetchAttempts) {
      Debug::LogWarning("more games: cannot fetch the list: " + list->error);
      co_return;
    }
    co_await WaitForSecondsRealtime(0.5f);
  }
  std::vector<MoreGameEntry> entries = ParseMoreGamesList(list->text());
  // Taking the smaller size means resize can only shorten the list; a negative MaxCapacity counts
  // as 0.
  entries.resize(std::min(entries.size(), static_cast<size_t>(std::max(0, MaxCapacity))));
  SetEntries(entries);

  WebRequestOptions iconOptions;
  iconOptions.maxBytes = 2u << 20;
  for (size_t i = 0; i < URLs_Icon.size(); ++i) {
    SpritePtr icon;
    for (int attempt = 1; !icon; ++attempt) {
      auto r = WebRequest::Get(URLs_Icon[i], iconOptions);
      co_await r;
      std::string error = r->error;
      // A download that does not decode leaves icon null and uses up an attempt, just like a
      // failed request.
      if (r->succeeded()) icon = DecodeWebPicture(r->data, GameNames[i], &error);
      if (icon) break;
      if (attempt >= kFetchAttempts) {
        Debug::LogWarning("more games: cannot fetch the icon of \"" + GameNames[i] + "\": " + error);
        co_return;
      }
      co_await WaitForSecondsRealtime(0.5f);
    }
    // The icon is stored before the count rises, so RefreshRows finds a picture for each index
    // below TotalIconsLoaded.
    Icon_Images.push_back(icon);
    ++TotalIconsLoaded;
    if (MGM) MGM->RefreshRows();
  }
}

}  // namespace game
