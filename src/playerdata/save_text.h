// The cloud save text: a fixed subset of the player's keys in one ASCII line.
//
//   Credits=250=i|Ball_1_Status=1=i|IsPurchaseTrack_0=1=i|Best_Shots_1=3=i|Best_Time_1=0.00=f|Rating_Response=none=s
//
// Entries are key "=" value "=" type letter (i integer, f float, s string), joined by "|", in this
// order: the integer keys of SaveKeySet::intKeys; Ball_<n>_Status for n = 1..ballSkins;
// IsPurchaseTrack_<n> for n = 0..trackSkins-1; Best_Shots_<n>, then Best_Time_<n>, for
// n = 1..levels; Rating_Response last. Floats are written with exactly two decimals and read back
// with one fixed notation ('.' as the decimal point) whatever the system language.
//
// Decoding applies an entry only when it is well formed: three fields, a key of the save's key set
// with its own type letter, and a value that parses whole (an int32, a finite float). Any other
// entry is skipped, with its reason, and the rest is still applied; the records' celebration flags
// (IsBest_FixedShots_<n>, IsBest_TimeTrial_<n>) are then cleared so restored records are not
// celebrated as new ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {
class PrefsStore;
}

namespace game {

struct SaveKeySet {
  std::vector<std::string> intKeys;
  std::vector<int32_t> intDefaults;  // same order as intKeys (missing entries read 0)
  int ballSkins = 0;
  int trackSkins = 0;
  int levels = 0;
};

// The keys the game carries: progress, wallet, stock, selections, tutorial and daily-reward
// state, with every ball and course skin and every shipped level.
SaveKeySet DefaultSaveKeySet();

std::string EncodeSaveText(const SaveKeySet& keys, const qf::PrefsStore& store);

struct DecodeReport {
  int applied = 0;
  std::vector<std::string> skipped;  // one line per skipped entry: what it was and why
};

// Writes the well-formed entries of text into store and clears the celebration flags (when
// anything was applied). Does not save the store.
DecodeReport DecodeSaveText(const SaveKeySet& keys, const std::string& text, qf::PrefsStore& store);

// Two decimals, '.' as the point, whatever the locale: 12.3456 -> "12.35".
std::string FormatSaveFloat(float value);

}  // namespace game
