// UI_Manager: asking for a rating. At the listed levels a player who has not answered yet (and is
// online) or who said "not now" is asked once per level, through the platform's review sheet or
// the game's own rate-us popup.
#include <cctype>
#include <sstream>

#include "flow/ui_manager.h"
#include "flow/ui_manager_util.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/in_app_review.h"
#include "platform/services/remote_config.h"
#include "platform/services/system_opener.h"
#include "playerdata/player_keys.h"
#include "services/game_settings.h"
#include "services/remote_settings.h"

namespace game {
using namespace qf;
using namespace ui_manager_util;

namespace {
// A whole decimal number, spaces around it allowed; false for anything else.
bool ReadLevel(const std::string& part, int* out) {
  // Finds the first and last characters that are not blanks: for " 12 " these are 1 and 2, which
  // leaves "12". A part made up of blanks has none and is refused.
  size_t b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  std::string digits = part.substr(b, e - b + 1);
  size_t start = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  // A lone sign has no digits after it. The limit of nine characters, sign included, keeps the
  // value at 999999999 or below, so std::stoi cannot overflow.
  if (start == digits.size() || digits.size() > 9) return false;
  for (size_t i = start; i < digits.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return false;
  *out = std::stoi(digits);
  // The output is written only on success, so callers keep their own starting value after a
  // refusal.
  return true;
}
}  // namespace

// Reads the three characters after the first dash: "API-33 (" yields "33 " and so 33. Without a
// dash, or when those characters are not a number, the result is -1, which the caller treats as
// too old for the review flow.
int UI_Manager::AndroidApiLevel(const std::string& operatingSystem) {
  size_t dash = operatingSystem.find('-');
  if (dash == std::string::npos) return -1;
  std::string three = operatingSystem.substr(dash + 1, 3);
  int level = 0;
  if (!ReadLevel(three, &level)) return -1;
  return level;
}

// Runs at the start of a single-player completion. It handles at most one matching level per call
// and marks it in the preferences before anything is shown.
void UI_Manager::CheckForRateUsPopup() {
  std::string response = PlayerPrefs::GetString(kRatingResponse, kRatingResponseDefault);
  // An unanswered player is asked only while online, but "maybe" needs no connection. The "done"
  // and "deny" answers stored below match neither case and end the asking.
  if (!((response == "none" && HasInternetConnection) || response == "maybe")) return;
  std::stringstream list(RemoteConfig::GetString(kReviewPopupLevels));
  for (std::string part; std::getline(list, part, ',');) {
    int level = 0;
    // Unreadable entries are passed over, so one bad item does not spoil the rest of the list.
    if (!ReadLevel(part, &level) || level != Selected_Level) continue;
    if (PlayerPrefs::GetInt(RaeteUsShownKey(level), 0) != 0) continue;
    // The mark is set before the skip count is looked at, so a skipped level is used up too. With
    // a count of 2, the first two listed levels pass silently and the third one asks.
    PlayerPrefs::SetInt(RaeteUsShownKey(level), 1);
    int skip = PlayerPrefs::GetInt(kSkipReview, 0);
    if (skip > 0) {
      PlayerPrefs::SetInt(kSkipReview, skip - 1);
      PlayerPrefs::Save();
      return;
    }
    PlayerPrefs::Save();
    std::string kind = RemoteConfig::GetString(kReviewsPopup);
    if (kind == "old") {
      Show(PoupRateUs, true);
    } else if (kind == "google") {
      // The desktop has no API level and always has the review flow.
      int api = OperatingSystem.empty() ? 99 : AndroidApiLevel(OperatingSystem);
      // An unreadable system string gives -1 and lands on the game's own popup, while an empty one
      // gives 99 and takes the review flow.
      if (api >= 21)
        StartInAppReview();
      else
        Show(PoupRateUs, true);
    }
    return;
  }
}

namespace {
// The address set on the object wins over the one in the settings. Both can be empty, so
// OnRateUS_Yes tests the result before opening it.
std::string StorePage(const std::string& configured) {
  return configured.empty() ? GameSettings::Load().downloadLink : configured;
}
}  // namespace

// The manager is kept in a member because the coroutine uses it again after it has been suspended.
void UI_Manager::StartInAppReview() {
  reviewManager_ = CreateReviewManager(StorePage(StorePageUrl));
  StartCoroutine(RequestReview());
}

// Asks for the review info, then launches the sheet with it. A reported error ends the attempt
// with a log line; success without any info falls back to the game's own popup.
Routine UI_Manager::RequestReview() {
  Debug::Log("INAPPREVIEW - Review Manager requesting");
  ReviewOperationPtr request = reviewManager_->RequestReviewFlow();
  co_await request;
  if (request->error != ReviewErrorCode::NoError) {
    Debug::Log(std::string("INAPPREVIEW - Log Error - On Requesting: ") + ReviewErrorName(request->error));
    co_return;
  }
  reviewInfo_ = request->info;
  if (!reviewInfo_) {
    Show(PoupRateUs, true);
    co_return;
  }
  co_await LaunchReview();
}

Routine UI_Manager::LaunchReview() {
  Debug::Log("INAPPREVIEW - Launching Review manager");
  ReviewOperationPtr launch = reviewManager_->LaunchReviewFlow(reviewInfo_);
  co_await launch;
  // The info serves one launch and is dropped whether or not that launch worked; another attempt
  // starts with a new request.
  reviewInfo_.reset();
  if (launch->error != ReviewErrorCode::NoError)
    Debug::Log(std::string("INAPPREVIEW - Log Error - On Requesting: ") + ReviewErrorName(launch->error));
}

// The answer is saved as "done" before the page is opened, so the player is not asked again even
// if no page is set.
void UI_Manager::OnRateUS_Yes() {
  Show(PoupRateUs, false);
  PlayerPrefs::SetString(kRatingResponse, "done");
  PlayerPrefs::Save();
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "Rate_Us", "Yes_I_Will");
  std::string page = StorePage(StorePageUrl);
  if (page.empty())
    Debug::Log("rate us: no store page set");
  else
    SystemOpener::Open(page);
}

void UI_Manager::OnRateUS_NeverAsk() {
  Show(PoupRateUs, false);
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "Rate_Us", "Never_Ask");
  PlayerPrefs::SetString(kRatingResponse, "deny");
  PlayerPrefs::Save();
}

// Storing "maybe" keeps the player eligible, but only at listed levels whose shown mark is still
// unset.
void UI_Manager::OnRateUS_NotNow() {
  Show(PoupRateUs, false);
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "Rate_Us", "Not_Now");
  PlayerPrefs::SetString(kRatingResponse, "maybe");
  PlayerPrefs::Save();
}

}  // namespace game
