/*
 * Writes the saved keys out as one line of text and reads such a line back into a preferences
 * store. Both directions work from the same SaveKeySet: encoding walks it to list the entries, and
 * decoding asks TypeOf whether a key belongs to it and which letter it must carry. A numbered key
 * added to one side therefore needs its match on the other, with the prefix spelled as in
 * player_keys.h. Each entry is judged alone, so a bad one costs only itself.
 */
#include "playerdata/save_text.h"

#include <charconv>
#include <cmath>
#include <map>

#include "course/course_skins.h"
#include "flow/maximum_level_manager.h"
#include "gameplay/skin_catalog.h"
#include "platform/prefs/prefs_store.h"
#include "playerdata/player_keys.h"

namespace game {

SaveKeySet DefaultSaveKeySet() {
  SaveKeySet k;
  const std::pair<const char*, int32_t> ints[] = {
      {kLevelsPlayed, 0},          {kRequestedForMoreLevels, 0}, {kCredits, 0},
      {kTotalLasers, 0},           {kTotalStops, 0},             {kTotalJumps, 0},
      {kSelectedBall, kSelectedBallDefault}, {kSelectedTrack, 0}, {kSelectedFlag, 0},
      {kTimeTrialPurchased, 0},    {kMultiplayerAchievement, 0}, {kInstructionsSwipeV, 0},
      {kInstructionsSwipeH, 0},    {kInstructionsButtonsV, 0},   {kInstructionsButtonsH, 0},
      {kInstructionsShoot, 0},     {kFirstControls, 0},          {kPowerUpInstructions, 0},
      {kRewardDay, kRewardDayDefault}, {kRewardMonth, kRewardMonthDefault}, {kRewardYear, kRewardYearDefault},
      {kCollectedRewards, 0},
  };
  // Key and default are pushed together because encoding pairs the two lists by index.
  for (const auto& [key, def] : ints) {
    k.intKeys.push_back(key);
    k.intDefaults.push_back(def);
  }
  k.ballSkins = static_cast<int>(BallSkinCatalog().size());
  k.trackSkins = kCourseSkinCount;
  k.levels = MaximumLevelManager::MaxTotalLevels;
  return k;
}

std::string FormatSaveFloat(float value) {
  // The longest finite float takes 43 characters here (sign, 39 digits, point, two decimals), so
  // 64 are enough. An infinity comes out as "inf", which decoding refuses.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  if (r.ec != std::errc()) return "0.00";
  return std::string(buf, r.ptr);
}

std::string EncodeSaveText(const SaveKeySet& keys, const qf::PrefsStore& store) {
  std::string out;
  auto entry = [&](const std::string& key, const std::string& value, char type) {
    out += key;
    out += '=';
    out += value;
    out += '=';
    out += type;
    out += '|';
  };
  for (size_t i = 0; i < keys.intKeys.size(); ++i) {
    int32_t def = i < keys.intDefaults.size() ? keys.intDefaults[i] : 0;
    entry(keys.intKeys[i], std::to_string(store.GetInt(keys.intKeys[i], def)), 'i');
  }
  for (int n = 1; n <= keys.ballSkins; ++n) entry(BallStatusKey(n), std::to_string(store.GetInt(BallStatusKey(n), 0)), 'i');
  for (int n = 0; n < keys.trackSkins; ++n)
    entry(IsPurchaseTrackKey(n), std::to_string(store.GetInt(IsPurchaseTrackKey(n), 0)), 'i');
  for (int n = 1; n <= keys.levels; ++n) entry(BestShotsKey(n), std::to_string(store.GetInt(BestShotsKey(n), 0)), 'i');
  for (int n = 1; n <= keys.levels; ++n) entry(BestTimeKey(n), FormatSaveFloat(store.GetFloat(BestTimeKey(n), 0.0f)), 'f');
  // Written by hand because entry would close it with a "|", and the last entry has none.
  out += std::string(kRatingResponse) + "=" + store.GetString(kRatingResponse, kRatingResponseDefault) + "=s";
  return out;
}

namespace {

// The numbered key "<prefix><n><suffix>" with lo <= n <= hi, n in plain decimal without leading zeros.
bool IsNumbered(const std::string& key, const std::string& prefix, const std::string& suffix, int lo, int hi) {
  // The "<=" demands at least one character between prefix and suffix: "Ball_12_Status" has 14
  // against 5 + 7 and leaves "12", while "Ball__Status" has exactly 12 and is refused.
  if (key.size() <= prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0 ||
      key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  std::string digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  // "Ball_01_Status" would parse as 1 yet name a different key from the one the game reads. A lone
  // "0" passes, as track skins count from 0.
  if (digits.size() > 1 && digits[0] == '0') return false;
  int n = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && n >= lo && n <= hi;
}

// The type letter the key carries in the save, or 0 for a key outside the save.
char TypeOf(const SaveKeySet& keys, const std::string& key) {
  for (const std::string& k : keys.intKeys)
    if (k == key) return 'i';
  if (IsNumbered(key, "Ball_", "_Status", 1, keys.ballSkins)) return 'i';
  // With no track skins the range is 0 to -1, so no number fits.
  if (IsNumbered(key, "IsPurchaseTrack_", "", 0, keys.trackSkins - 1)) return 'i';
  if (IsNumbered(key, "Best_Shots_", "", 1, keys.levels)) return 'i';
  if (IsNumbered(key, "Best_Time_", "", 1, keys.levels)) return 'f';
  if (key == kRatingResponse) return 's';
  return 0;
}

// Empty parts are kept, so n separators give n + 1 parts and the field count in decoding is exact:
// "Credits=250" gives two, "Credits=250=" three with the last empty.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

DecodeReport DecodeSaveText(const SaveKeySet& keys, const std::string& text, qf::PrefsStore& store) {
  DecodeReport report;
  if (text.empty()) return report;
  for (const std::string& piece : Split(text, '|')) {
    if (piece.empty()) continue;  // a trailing or doubled separator carries nothing
    auto skip = [&](const std::string& why) { report.skipped.push_back("\"" + piece + "\": " + why); };
    std::vector<std::string> f = Split(piece, '=');
    if (f.size() != 3) {
      skip("not key=value=type");
      continue;
    }
    const std::string& key = f[0];
    const std::string& value = f[1];
    if (f[2].size() != 1 || (f[2] != "i" && f[2] != "f" && f[2] != "s")) {
      skip("unknown type letter");
      continue;
    }
    char expected = TypeOf(keys, key);
    if (expected == 0) {
      skip("not a key of the save");
      continue;
    }
    // Storing under the wrong type is refused even if the value would parse: "Best_Time_1=12=i" is
    // skipped because the key carries f.
    if (f[2][0] != expected) {
      skip(std::string("the key is of type ") + expected);
      continue;
    }
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (expected == 'i') {
      int32_t v = 0;
      auto r = std::from_chars(first, last, v);
      // The whole value must be consumed: "12x" stops at the x, and 3000000000 is out of range for
      // an int32.
      if (value.empty() || r.ec != std::errc() || r.ptr != last) {
        skip("not an integer");
        continue;
      }
      store.SetInt(key, v);
    } else if (expected == 'f') {
      float v = 0;
      auto r = std::from_chars(first, last, v, std::chars_format::fixed);
      // Fixed notation stops at an exponent, so "1e3" leaves "e3" unread and is skipped. "inf" and
      // "nan" do parse, hence the isfinite test.
      if (value.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) {
        skip("not a number");
        continue;
      }
      store.SetFloat(key, v);
    } else {
      store.SetString(key, value);
    }
    // A repeated key counts each time, and its last well-formed entry wins.
    ++report.applied;
  }
  // The flags of all levels are cleared, not just those with a restored record; when nothing was
  // applied the store stays as it was.
  if (report.applied > 0)
    for (int n = 1; n <= keys.levels; ++n) {
      store.SetInt(IsBestFixedShotsKey(n), 0);
      store.SetInt(IsBestTimeTrialKey(n), 0);
    }
  return report;
}

}  // namespace game
