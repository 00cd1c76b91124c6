// MoreGames_Data: the maker's other games shown in the more-games panel (one per app). The lists
// run in parallel: entry i is GameNames[i], URLs_Icon[i], URLs_Game[i], Game_Descriptions[i],
// and, once its icon is in, Icon_Images[i]; TotalIconsLoaded entries are ready to show.
//
// The scene may fill the lists itself. When a promotion host is configured (GameSettings
// "promotion_host", or PromotionHost set by the scene), the component fetches
// <host>/MoreGamesFiles/minigolfbrackenmoor.txt on start, takes up to MaxCapacity games from it
// and then their icons one after another, refreshing the panel after each. Failed fetches are
// retried after 0.5 s, at most kFetchAttempts times each; loading stops at an icon that never
// arrives, so the lists stay aligned.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/sprite.h"

namespace game {

inline constexpr const char* kMoreGamesPath = "/MoreGamesFiles/minigolfbrackenmoor.txt";

struct MoreGameEntry {
  std::string name;
  std::string iconUrl;
  std::string gameUrl;
  std::string description;
};

// The games-list file: records separated by '|'; a record of 10 characters or fewer is skipped;
// a record's lines (split at line feeds, a trailing CR dropped) of 2 characters or fewer are
// dropped; the rest are name, icon address, store page address, description. A record without
// name, icon and store page, or whose addresses are not http/https, is skipped.
std::vector<MoreGameEntry> ParseMoreGamesList(const std::string& text);

class MoreGames_Manager;

class MoreGames_Data : public qf::Component {
 public:
  std::vector<std::string> GameNames, URLs_Icon, URLs_Game, Game_Descriptions;
  std::vector<qf::SpritePtr> Icon_Images;
  int MaxCapacity = 10;
  int TotalIconsLoaded = 0;
  qf::Ref<MoreGames_Manager> MGM;

  std::string PromotionHost;  // empty: from the game settings when the component starts
  static constexpr int kFetchAttempts = 5;

  void Start() override;
  // Replaces the lists with these entries (icons to be fetched).
  void SetEntries(const std::vector<MoreGameEntry>& entries);

 private:
  qf::Routine FetchAll();
};

}  // namespace game
