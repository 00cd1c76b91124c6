// Fuzz target: the cloud save text decoder. Any input must decode without a crash, write only keys
// of the save (and the records' celebration flags), and what it wrote must encode and decode back
// to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::SaveKeySet keys;
  keys.intKeys = {game::kCredits, game::kLevelsPlayed};
  keys.intDefaults = {0, 0};
  keys.ballSkins = 3;
  keys.trackSkins = 2;
  keys.levels = 4;
  std::string text(reinterpret_cast<const char*>(data), size);
  qf::PrefsStore store;
  game::DecodeSaveText(keys, text, store);
  for (const auto& [key, value] : store.All()) {
    std::string probe = key + "=0=" + (key.rfind("Best_Time_", 0) == 0 ? "f" : key == game::kRatingResponse ? "s" : "i");
    qf::PrefsStore scratch;
    bool isFlag = key.rfind("IsBest_", 0) == 0;
    if (!isFlag && game::DecodeSaveText(keys, probe, scratch).applied != 1) __builtin_trap();  // outside the save
  }
  std::string once = game::EncodeSaveText(keys, store);
  qf::PrefsStore again;
  game::DecodeSaveText(keys, once, again);
  if (game::EncodeSaveText(keys, again) != once) __builtin_trap();
  return 0;
}
