/*
 * Turns the scheduled reminders into JSON text and back, and keeps the file in step with the list
 * in memory. The constructor loads the list through Parse; from then on memory leads, and
 * CancelAll, NewId, Schedule and ScheduleOnly change scheduled_ or nextId_ and then store the
 * whole document through Write and Serialize. Parse has FromJson check the entries and accepts the
 * list whole or not at all. Throughout, nextId_ stays above the identifiers in the list, so a new
 * reminder does not replace an old one.
 */
#include "platform/services/local_notifications.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/debug.h"
#include "platform/core/json_text.h"
#include "platform/core/private_file.h"
#include "platform/core/set_aside.h"

namespace qf {
namespace {

using nlohmann::json;

// For people who open the file: FromJson takes the time from due_unix alone, so editing due_utc
// changes nothing. 0 gives 1970-01-01T00:00:00Z.
std::string UtcText(int64_t unix) {
  std::time_t t = static_cast<std::time_t>(unix);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The keys must match those in FromJson. One spelled differently there would count as absent, and
// the field would silently fall back to its default on the next start.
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

// Typed reads of one entry's fields: an absent field keeps the default, a field of the wrong
// type or out of range makes the entry unreadable.
struct EntryReader {
  const json& j;
  // Once false it stays false, so FromJson can run its reads in a row and test the outcome once at
  // the end.
  bool ok = true;

  // Null means the key is absent. A key holding a JSON null is present, and the readers below
  // refuse it as the wrong type.
  const json* Field(const char* key) const {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  template <typename Int>
  void Whole(const char* key, Int* out, long long lo, long long hi) {
    const json* v = Field(key);
    if (!v) return;
    // Large unsigned values are compared unsigned first, because reading them as long long would
    // wrap: 18446744073709551615 would come out as -1 and could pass a range that allows
    // negatives.
    if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(hi)) ||
        v->get<long long>() < lo || v->get<long long>() > hi) {
      ok = false;
      return;
    }
    *out = static_cast<Int>(v->get<long long>());
  }
  void Flag(const char* key, bool* out) {
    if (const json* v = Field(key)) {
      if (v->is_boolean()) *out = v->get<bool>();
      else ok = false;
    }
  }
  void Text(const char* key, std::string* out) {
    if (const json* v = Field(key)) {
      if (v->is_string()) *out = v->get<std::string>();
      else ok = false;
    }
  }
  void Colour(const char* key, std::array<float, 4>* out) {
    const json* v = Field(key);
    if (!v) return;
    if (!v->is_array() || v->size() != 4) {
      ok = false;
      return;
    }
    for (size_t i = 0; i < 4; ++i) {
      const json& c = (*v)[i];
      // Written as "not within" so that a NaN, which fails every comparison, is refused too.
      if (!c.is_number() || !(std::fabs(c.get<double>()) <= 1e6)) {
        ok = false;
        return;
      }
      (*out)[i] = static_cast<float>(c.get<double>());
    }
  }
  void Pattern(const char* key, std::vector<int>* out) {
    const json* v = Field(key);
    if (!v) return;
    if (!v->is_array()) {
      ok = false;
      return;
    }
    // Collected aside, so a bad element leaves *out as it was. Each pause or pulse must be 0 to
    // 600000 ms, which also fits an int.
    std::vector<int> p;
    for (const json& ms : *v) {
      if (!ms.is_number_integer() || ms.get<long long>() < 0 || ms.get<long long>() > 600000 ||
          (ms.is_number_unsigned() && ms.get<unsigned long long>() > 600000)) {
        ok = false;
        return;
      }
      p.push_back(static_cast<int>(ms.get<long long>()));
    }
    *out = std::move(p);
  }
};

bool FromJson(const json& j, LocalNotification* n) {
  // These two have to be asked for by name: the reader treats an absent field as fine, and an
  // entry without them would become reminder 0 due in 1970.
  if (!j.is_object() || !j.contains("id") || !j.contains("due_unix")) return false;
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  constexpr long long kI64Max = std::numeric_limits<long long>::max();
  EntryReader r{j};
  r.Whole("id", &n->id, 0, kIntMax);
  r.Whole("due_unix", &n->dueUnix, -kI64Max, kI64Max);
  r.Text("title", &n->title);
  r.Text("message", &n->message);
  r.Text("ticker", &n->ticker);
  r.Flag("sound", &n->sound);
  r.Flag("vibrate", &n->vibrate);
  r.Pattern("vibration_pattern_ms", &n->vibrationPatternMs);
  r.Flag("lights", &n->lights);
  r.Whole("light_on_ms", &n->lightOnMs, 0, kIntMax);
  r.Whole("light_off_ms", &n->lightOffMs, 0, kIntMax);
  r.Colour("light_color", &n->lightColor);
  r.Text("small_icon", &n->smallIcon);
  r.Colour("small_icon_color", &n->smallIconColor);
  r.Text("large_icon", &n->largeIcon);
  r.Flag("inexact", &n->inexact);
  r.Flag("repeat", &n->repeat);
  r.Whole("repeat_interval_s", &n->repeatIntervalSeconds, 0, kIntMax);
  r.Text("callback_data", &n->callbackData);
  return r.ok;
}

}  // namespace

std::string DesktopLocalNotifications::Serialize(const std::vector<LocalNotification>& list, int nextId) {
  json arr = json::array();
  for (auto& n : list) arr.push_back(ToJson(n));
  json doc{{"format", "quillfen-notifications"}, {"version", 1}, {"next_id", nextId}, {"scheduled", arr}};
  return doc.dump(2) + "\n";
}

// *list and *nextId are written only on success, after the last check; on failure they keep their
// values and *error holds the reason.
bool DesktopLocalNotifications::Parse(const std::string& text, std::vector<LocalNotification>* list, int* nextId,
                                      std::string* error) {
  json doc;
  if (!ParseJsonText(text, &doc, error)) return false;
  if (!doc.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || format->get<std::string>() != "quillfen-notifications") {
    *error = "format is not \"quillfen-notifications\"";
    return false;
  }
  auto scheduled = doc.find("scheduled");
  if (scheduled == doc.end() || !scheduled->is_array()) {
    *error = "scheduled: not a list";
    return false;
  }
  std::vector<LocalNotification> read;
  int maxId = 0;
  for (const auto& item : *scheduled) {
    LocalNotification n;
    // One bad entry refuses the whole file, so the constructor sets it aside instead of dropping
    // that reminder at the next write.
    if (!FromJson(item, &n)) {
      *error = "scheduled: an entry without a whole-number id and due_unix, or with a field of the wrong type";
      return false;
    }
    maxId = std::max(maxId, n.id);
    read.push_back(std::move(n));
  }
  auto next = doc.find("next_id");
  // A missing or unusable next_id is no error: it counts as 1 and is then raised above the largest
  // identifier read. With next_id 3 and entries 2 and 7 the result is max(3, 8) = 8.
  int nextRead = 1;
  if (next != doc.end() && next->is_number_integer() && *next >= 1 && *next <= std::numeric_limits<int>::max())
    nextRead = next->get<int>();
  // Without this, maxId + 1 below would overflow int.
  if (maxId == std::numeric_limits<int>::max()) {
    *error = "scheduled: identifiers used up";
    return false;
  }
  *list = std::move(read);
  *nextId = std::max(nextRead, maxId + 1);
  return true;
}

DesktopLocalNotifications::DesktopLocalNotifications(std::string path, bool launchedFromNotification)
    : path_(std::move(path)), launched_(launchedFromNotification) {
  std::string text;
  if (!ReadTextFile(path_, &text)) return;  // nothing scheduled yet
  std::string error;
  if (!Parse(text, &scheduled_, &nextId_, &error)) {
    // The file is ours: keep the damaged bytes beside it and start a fresh one.
    std::string moveError;
    std::string aside = SetAside(path_, &moveError);
    Debug::LogWarning("notifications: " + path_ + ": " + error + "; " +
                      (aside.empty() ? moveError : "moved it to " + aside) + "; starting with none scheduled");
    // Nothing is written here; the new file appears with the next change.
    scheduled_.clear();
    nextId_ = 1;
  }
}

int DesktopLocalNotifications::NewId() {
  // Stored at once although the list is unchanged, so the identifier is not handed out again after
  // a restart.
  int id = nextId_++;
  Write();
  return id;
}

void DesktopLocalNotifications::CancelAll() {
  // nextId_ is kept, so identifiers of cancelled reminders are not reused.
  scheduled_.clear();
  Write();
}

bool DesktopLocalNotifications::Schedule(const LocalNotification& n) {
  // A known identifier is replaced in its place. nextId_ is already above it, so only the append
  // below has to adjust the counter.
  for (auto& s : scheduled_)
    if (s.id == n.id) {
      s = n;
      return Write();
    }
  scheduled_.push_back(n);
  // Keeps the counter ahead of identifiers chosen by the caller: scheduling 9 while nextId_ is 4
  // moves it to 10.
  if (n.id >= nextId_) nextId_ = n.id + 1;
  return Write();
}

int DesktopLocalNotifications::ScheduleOnly(LocalNotification n) {
  // The counter starts at 1 and only grows, which leaves 0 free to mean failure.
  n.id = nextId_++;
  scheduled_.assign(1, std::move(n));
  return Write() ? scheduled_.front().id : 0;
}

// A failed write does not undo the change in memory; since the whole list is written each time,
// the next successful write stores it as well.
bool DesktopLocalNotifications::Write() {
  std::string error;
  if (!WritePrivateFile(path_, Serialize(scheduled_, nextId_), &error)) {
    Debug::LogWarning("notifications: " + error);
    return false;
  }
  return true;
}

}  // namespace qf
