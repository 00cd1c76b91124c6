// quillfen-data: inspect and edit a player's saved data (the preferences store).
//
//   quillfen-data [--data-dir DIR] dump | get KEY | set KEY int|float|string VALUE
//                                  | save-text | apply-save-text TEXT|-
//
// Exit codes: 0 done, 1 `get` of a missing key, 2 bad command line or value, 3 the data
// folder or store cannot be used.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/maximum_level_manager.h"
#include "platform/core/application.h"
#include "platform/core/data_dir.h"
#include "platform/prefs/prefs_store.h"
#include "playerdata/save_text.h"

namespace {

constexpr int kOk = 0;
constexpr int kMissing = 1;
constexpr int kUsage = 2;
constexpr int kStoreError = 3;

const char* kUsageText =
    "usage: quillfen-data [--data-dir DIR] COMMAND\n"
    "\n"
    "Inspect and edit a player's saved data.\n"
    "\n"
    "commands:\n"
    "  dump                            print every key and value as JSON\n"
    "  get KEY                         print the value of KEY (exit 1 when absent)\n"
    "  set KEY int|float|string VALUE  store VALUE under KEY and save\n"
    "  save-text                       print the cloud save text of this data (what an upload sends)\n"
    "  apply-save-text TEXT|-          apply a cloud save text (from standard input with -), as a\n"
    "                                  restore does: malformed entries are skipped and listed\n"
    "\n"
    "options:\n"
    "  --data-dir DIR   data folder (default: $QUILLFEN_DATA_DIR, else $XDG_DATA_HOME/quillfen,\n"
    "                   else ~/.local/share/quillfen)\n"
    "  -h, --help       show this help\n"
    "\n"
    "exit codes: 0 done, 1 key not found, 2 bad command line or value, 3 data cannot be read or saved\n";

int UsageError(const std::string& message) {
  std::cerr << "quillfen-data: " << message << "\n\n" << kUsageText;
  return kUsage;
}

int ValueError(const std::string& message) {
  std::cerr << "quillfen-data: " << message << "\n";
  return kUsage;
}

int Error(const std::string& message, int code) {
  std::cerr << "quillfen-data: " << message << "\n";
  return code;
}

std::string FloatText(float f) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string ValueText(const qf::PrefsValue& v) {
  if (const int32_t* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return FloatText(*f);
  return std::get<std::string>(v);
}

nlohmann::json ValueJson(const qf::PrefsValue& v) {
  if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) {
    if (!std::isfinite(*f)) return nullptr;
    return std::stod(FloatText(*f));  // the shortest decimal that reads back as the same float
  }
  return std::get<std::string>(v);
}

bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// Parses VALUE for TYPE; on failure returns nullopt with a message.
std::optional<qf::PrefsValue> ParseValue(const std::string& type, const std::string& text, std::string* error) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (type == "int") {
    int32_t v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec == std::errc::result_out_of_range) {
      *error = "int value out of range (-2147483648..2147483647): " + text;
      return std::nullopt;
    }
    if (text.empty() || r.ec != std::errc() || r.ptr != last) {
      *error = "not an int value: \"" + text + "\"";
      return std::nullopt;
    }
    return v;
  }
  if (type == "float") {
    float v = 0;
    auto r = std::from_chars(first, last, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) {
      *error = "not a finite float value: \"" + text + "\"";
      return std::nullopt;
    }
    return v;
  }
  if (type == "string") {
    if (!IsValidUtf8(text)) {
      *error = "string value is not valid UTF-8";
      return std::nullopt;
    }
    return text;
  }
  *error = "unknown type \"" + type + "\" (expected int, float or string)";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
  size_t i = 1;
  for (; i < static_cast<size_t>(argc); ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::cout << kUsageText;
      return kOk;
    }
    if (a == "--data-dir") {
      if (i + 1 >= static_cast<size_t>(argc)) return UsageError("--data-dir needs a folder");
      dataDir = argv[++i];
      if (dataDir.empty()) return UsageError("--data-dir needs a folder");
    } else if (a.rfind("--data-dir=", 0) == 0) {
      dataDir = a.substr(11);
      if (dataDir.empty()) return UsageError("--data-dir needs a folder");
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else {
      break;
    }
  }
  if (i >= static_cast<size_t>(argc)) return UsageError("missing command");
  const std::string command = argv[i++];
  std::vector<std::string> args(argv + i, argv + argc);

  size_t expected = command == "dump" || command == "save-text" ? 0
                    : command == "get" || command == "apply-save-text" ? 1
                    : command == "set" ? 3
                                       : SIZE_MAX;
  if (expected == SIZE_MAX) return UsageError("unknown command \"" + command + "\"");
  if (args.size() != expected) return UsageError("wrong number of arguments for " + command);

  std::optional<qf::PrefsValue> newValue;
  if (command == "set") {
    if (args[0].empty() || !IsValidUtf8(args[0])) return ValueError("KEY must be a non-empty UTF-8 name");
    std::string error;
    newValue = ParseValue(args[1], args[2], &error);
    if (!newValue) return ValueError(error);
  }

  const bool writes = command == "set" || command == "apply-save-text";
  std::string saveText;
  if (command == "apply-save-text") {
    if (args[0] == "-") {
      std::string line;
      while (std::getline(std::cin, line)) saveText += line;
    } else {
      saveText = args[0];
    }
    while (!saveText.empty() && (saveText.back() == '\r' || saveText.back() == ' ')) saveText.pop_back();
    if (saveText.empty()) return ValueError("the save text is empty");
  }
  if (command == "save-text" || command == "apply-save-text") {
    // The level count is the number of shipped courses, as in the game.
    int levels = game::MaximumLevelManager::CountShippedCourses(qf::Application::assetDir() + "/courses");
    if (levels > 0) game::MaximumLevelManager::MaxTotalLevels = levels;
  }

  // Reading never creates the data folder or the store.
  const std::string folder = qf::DataDir::Resolve(dataDir);
  const std::string path = folder + "/" + qf::PrefsStore::kFileName;
  std::error_code ec;
  if (!writes && !std::filesystem::exists(path, ec)) {
    if (command == "dump") std::cout << "{}\n";
    if (command == "save-text") {
      qf::PrefsStore empty;  // a player with no data: every default
      std::cout << game::EncodeSaveText(game::DefaultSaveKeySet(), empty) << "\n";
    }
    return command == "dump" || command == "save-text" ? kOk : kMissing;
  }
  std::string error;
  auto storeError = [&](std::string message) {
    if (message.find("locked") != std::string::npos) message += " (the game holds it while running; quit the game first)";
    return Error(message, kStoreError);
  };

  // dump, get and save-text only read: nothing on disk is created, converted or set aside.
  if (!writes) {
    qf::PrefsMap values;
    if (!qf::PrefsStore::ReadOnly(path, &values, &error)) return storeError(error);
    if (command == "save-text") {
      qf::PrefsStore copy;  // in memory
      for (const auto& [key, value] : values) copy.Set(key, value);
      std::cout << game::EncodeSaveText(game::DefaultSaveKeySet(), copy) << "\n";
      return kOk;
    }
    if (command == "dump") {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& [key, value] : values) out[key] = ValueJson(value);
      std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
      return kOk;
    }
    auto it = values.find(args[0]);
    if (it == values.end()) return kMissing;
    std::cout << ValueText(it->second) << "\n";
    return kOk;
  }

  if (!qf::DataDir::Init(dataDir, &error)) return Error(error, kStoreError);
  qf::PrefsStore store;
  if (!store.Open(path, &error)) return storeError(error);

  if (command == "apply-save-text") {
    game::DecodeReport r = game::DecodeSaveText(game::DefaultSaveKeySet(), saveText, store);
    for (const std::string& line : r.skipped) std::cerr << "quillfen-data: skipped entry " << line << "\n";
    if (r.applied > 0 && !store.Save()) return Error("cannot save " + path, kStoreError);
    store.Close();
    std::cout << "applied " << r.applied << " entries, skipped " << r.skipped.size() << "\n";
    return r.applied > 0 || r.skipped.empty() ? kOk : kUsage;
  }

  // set: a key keeps its type, so a typo in the type cannot hide the player's value from the game.
  if (std::optional<qf::PrefsValue> old = store.Get(args[0]); old && old->index() != newValue->index()) {
    const char* type = qf::TypeName(qf::TypeOf(*old));
    return ValueError(args[0] + " is stored as " + type + ", not " + args[1] + "; use: set " + args[0] + " " + type +
                      " VALUE");
  }
  store.Set(args[0], *newValue);
  if (!store.Save()) return Error("cannot save " + path, kStoreError);
  store.Close();
  return kOk;
}
