#include "platform/services/local_notifications.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/debug.h"

namespace qf {
namespace {

using nlohmann::json;

std::string UtcText(int64_t unix) {
  std::time_t t = static_cast<std::time_t>(unix);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

json ToJson(const LocalNotification& n) {
  return json{{"id", n.id},
              {"due_unix", n.dueUnix},
              {"due_utc", UtcText(n.dueUnix)},
              {"title", n.title},
              {"message", n.message},
              {"ticker", n.ticker},
              {"sound", n.sound},
              {"vibrate", n.vibrate},
              {"vibration_pattern_ms", n.vibrationPatternMs},
              {"lights", n.lights},
              {"light_on_ms", n.lightOnMs},
              {"light_off_ms", n.lightOffMs},
              {"light_color", n.lightColor},
              {"small_icon", n.smallIcon},
              {"small_icon_color", n.smallIconColor},
              {"large_icon", n.largeIcon},
              {"inexact", n.inexact},
              {"repeat", n.repeat},
              {"repeat_interval_s", n.repeatIntervalSeconds},
              {"callback_data", n.callbackData}};
}

bool FromJson(const json& j, LocalNotification* n) {
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() || !j.contains("due_unix") ||
      !j["due_unix"].is_number_integer())
    return false;
  try {
    n->id = j["id"].get<int>();
    n->dueUnix = j["due_unix"].get<int64_t>();
    n->title = j.value("title", std::string());
    n->message = j.value("message", std::string());
    n->ticker = j.value("ticker", std::string());
    n->sound = j.value("sound", true);
    n->vibrate = j.value("vibrate", true);
    n->vibrationPatternMs = j.value("vibration_pattern_ms", std::vector<int>());
    n->lights = j.value("lights", true);
    n->lightOnMs = j.value("light_on_ms", 1000);
    n->lightOffMs = j.value("light_off_ms", 1000);
    n->lightColor = j.value("light_color", std::array<float, 4>{1, 1, 1, 1});
    n->smallIcon = j.value("small_icon", std::string("message"));
    n->smallIconColor = j.value("small_icon_color", std::array<float, 4>{1, 1, 1, 1});
    n->largeIcon = j.value("large_icon", std::string());
    n->inexact = j.value("inexact", true);
    n->repeat = j.value("repeat", false);
    n->repeatIntervalSeconds = j.value("repeat_interval_s", 0);
    n->callbackData = j.value("callback_data", std::string());
  } catch (const json::exception&) {
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t w = ::write(fd, data.data() + off, data.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    off += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

std::string DesktopLocalNotifications::Serialize(const std::vector<LocalNotification>& list, int nextId) {
  json arr = json::array();
  for (auto& n : list) arr.push_back(ToJson(n));
  json doc{{"format", "quillfen-notifications"}, {"version", 1}, {"next_id", nextId}, {"scheduled", arr}};
  return doc.dump(2) + "\n";
}

bool DesktopLocalNotifications::Parse(const std::string& text, std::vector<LocalNotification>* list, int* nextId,
                                      std::string* error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  if (doc.value("format", std::string()) != "quillfen-notifications") {
    *error = "format is not \"quillfen-notifications\"";
    return false;
  }
  if (!doc.contains("scheduled") || !doc["scheduled"].is_array()) {
    *error = "scheduled: not a list";
    return false;
  }
  list->clear();
  int maxId = 0;
  for (auto& item : doc["scheduled"]) {
    LocalNotification n;
    if (!FromJson(item, &n)) {
      *error = "scheduled: an entry without a whole-number id and due_unix";
      return false;
    }
    maxId = std::max(maxId, n.id);
    list->push_back(std::move(n));
  }
  int next = doc.contains("next_id") && doc["next_id"].is_number_integer() ? doc["next_id"].get<int>() : 1;
  *nextId = std::max(next, maxId + 1);
  return true;
}

DesktopLocalNotifications::DesktopLocalNotifications(std::string path, bool launchedFromNotification)
    : path_(std::move(path)), launched_(launchedFromNotification) {
  std::ifstream in(path_);
  if (!in) return;  // nothing scheduled yet
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  if (!Parse(ss.str(), &scheduled_, &nextId_, &error)) {
    Debug::LogWarning("notifications: " + path_ + ": " + error + "; starting with none scheduled");
    scheduled_.clear();
    nextId_ = 1;
  }
}

int DesktopLocalNotifications::NewId() {
  int id = nextId_++;
  Write();
  return id;
}

void DesktopLocalNotifications::CancelAll() {
  scheduled_.clear();
  Write();
}

bool DesktopLocalNotifications::Schedule(const LocalNotification& n) {
  for (auto& s : scheduled_)
    if (s.id == n.id) {
      s = n;
      return Write();
    }
  scheduled_.push_back(n);
  if (n.id >= nextId_) nextId_ = n.id + 1;
  return Write();
}

bool DesktopLocalNotifications::Write() {
  std::string tmp = path_ + ".tmp";
  std::string data = Serialize(scheduled_, nextId_);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogWarning("notifications: cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
  if (!ok) {
    Debug::LogWarning("notifications: cannot save " + path_ + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  std::string dir = std::filesystem::path(path_).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace qf
