// Course file parsing, validation and writing.
#include "course/course_file.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "course/piece_catalog.h"
#include "platform/core/application.h"
#include "platform/core/json_text.h"

namespace game {

using nlohmann::json;

// Converts courses between JSON text and CourseData, checking everything on the way in.
// ReadCourseFile passes the text to ParseCourse, which parses the JSON and runs Validate over it.
// The small readers below check one field each and throw a FieldError with the field's path at the
// first fault, so a file reports one error at a time. ParseCourse turns that into a message and
// hands over the result only when the whole course passed. Writing goes the other way through
// WriteCourse, which rounds numbers and lays the text out for reading.
bool CourseData::multiplayer() const { return name.rfind("Track_Multiplayer_", 0) == 0; }

std::string CoursePath(const std::string& resourceName) {
  return qf::Application::assetDir() + "/courses/" + resourceName + ".json";
}

namespace {

// Thrown only inside this file, caught in ParseCourse: carries the field path and the fault.
struct FieldError {
  std::string field, what;
};

// Never returns, and the readers rely on that: the code after a failed check assumes that the
// check held.
[[noreturn]] void Fail(const std::string& field, const std::string& what) { throw FieldError{field, what}; }

const json& Need(const json& obj, const char* key, const std::string& at) {
  auto it = obj.find(key);
  // The path is built from the parent, as in "Level_Details.Max_Hits"; fields at the top have an
  // empty parent and are named by the key alone.
  if (it == obj.end()) Fail(at.empty() ? key : at + "." + key, "missing");
  return *it;
}

std::string RangeText(double lo, double hi) {
  auto t = [](double d) {
    std::string s = json(d).dump();
    // Whole limits lose their ".0", so 720.0 reads "720", while 0.01 stays as it is.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
  };
  return t(lo) + " and " + t(hi);
}

// A number in [lo, hi] (NaN and infinities never are).
double Number(const json& j, const std::string& field, double lo, double hi) {
  if (!j.is_number()) Fail(field, "expected a number");
  double d = j.get<double>();
  // Written as a negated range test because every comparison with NaN is false; testing d < lo ||
  // d > hi would let NaN through.
  if (!(d >= lo && d <= hi)) Fail(field, "must be between " + RangeText(lo, hi));
  return d;
}

qf::Vector3 Vec(const json& j, const std::string& field, double limit) {
  if (!j.is_array() || j.size() != 3) Fail(field, "expected an array of 3 numbers");
  qf::Vector3 v;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) Fail(field, "expected an array of 3 numbers");
    double d = j[i].get<double>();
    if (!(std::fabs(d) <= limit)) Fail(field, "numbers must be between " + RangeText(-limit, limit));
    v[i] = static_cast<float>(d);
  }
  return v;
}

// A whole number in [lo, hi], read exactly (4294967297 is not 1, 2.0 is not a whole number).
long long Whole(const json& j, const std::string& field, long long lo, long long hi) {
  if (!j.is_number_integer()) Fail(field, "expected a whole number");
  // The JSON library stores whole numbers as signed or unsigned, and each is compared in its own
  // type. Read as signed, 18446744073709551615 would become -1. For unsigned numbers a lower limit
  // of 0 or less holds by itself. hi must not be negative, as the cast would make it huge.
  bool inRange = j.is_number_unsigned() ? j.get<unsigned long long>() <= static_cast<unsigned long long>(hi) &&
                                              (lo <= 0 || j.get<unsigned long long>() >= static_cast<unsigned long long>(lo))
                                        : j.get<long long>() >= lo && j.get<long long>() <= hi;
  if (!inRange) Fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return j.get<long long>();
}

int PositiveInt(const json& j, const std::string& field, int max) { return static_cast<int>(Whole(j, field, 1, max)); }

std::string Str(const json& j, const std::string& field) {
  if (!j.is_string() || j.get<std::string>().empty()) Fail(field, "expected a non-empty text");
  return j.get<std::string>();
}

void Validate(const json& root, CourseData& c) {
  // Fills c while checking, so c is only half filled when a check throws; the caller must then
  // discard it.
  if (!root.is_object()) Fail("(top)", "expected an object");
  if (Str(Need(root, "format", ""), "format") != kCourseFormatName) Fail("format", "not a course file");
  const json& ver = Need(root, "version", "");
  if (!ver.is_number_integer()) Fail("version", "expected a whole number");
  // Compared as signed or unsigned according to how the number is stored, so no large value can
  // wrap into the accepted range. A version of 0 or below is refused as well as one newer than
  // this game.
  if ((ver.is_number_unsigned() ? ver.get<unsigned long long>() > static_cast<unsigned long long>(kCourseFormatVersion)
                                : ver.get<long long>() > kCourseFormatVersion) ||
      (!ver.is_number_unsigned() && ver.get<long long>() < 1) || (ver.is_number_unsigned() && ver.get<unsigned long long>() < 1))
    Fail("version", "unsupported version " + ver.dump() + " (this game reads up to " +
                        std::to_string(kCourseFormatVersion) + ")");
  c.name = Str(Need(root, "name", ""), "name");
  if (c.name.rfind("Track_", 0) != 0) Fail("name", "must start with Track_");

  const json& ld = Need(root, "Level_Details", "");
  if (!ld.is_object()) Fail("Level_Details", "expected an object");
  c.details.Max_Hits = PositiveInt(Need(ld, "Max_Hits", "Level_Details"), "Level_Details.Max_Hits", 99);
  c.details.Max_Time = PositiveInt(Need(ld, "Max_Time", "Level_Details"), "Level_Details.Max_Time", 3600);

  const json& pieces = Need(root, "pieces", "");
  // Three is the least that can hold a start, a middle and an end piece.
  if (!pieces.is_array() || pieces.size() < 3 || pieces.size() > kMaxCoursePieces)
    Fail("pieces", "expected an array of 3 to " + std::to_string(kMaxCoursePieces) + " pieces");
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string at = "pieces[" + std::to_string(i) + "]";
    const json& p = pieces[i];
    if (!p.is_object()) Fail(at, "expected an object");
    CoursePiece piece;
    piece.templateName = Str(Need(p, "template", at), at + ".template");
    const PieceInfo* info = FindPiece(piece.templateName);
    if (!info) Fail(at + ".template", "unknown piece \"" + piece.templateName + "\"");
    // With three pieces, index 0 must be a start, 1 a middle and 2 an end. The role comes from the
    // catalogue entry, so the template has to be known before this test.
    PieceRole want = i == 0 ? PieceRole::Start : (i + 1 == pieces.size() ? PieceRole::End : PieceRole::Middle);
    if (info->role != want)
      Fail(at + ".template", i == 0 ? "the first piece must be a start block"
                                    : (want == PieceRole::End ? "the last piece must be an end piece"
                                                              : "start and end pieces only at the ends"));
    // Optional: a piece without a name is called after its template.
    piece.name = p.contains("name") ? Str(p["name"], at + ".name") : piece.templateName;
    piece.position = Vec(Need(p, "position", at), at + ".position", kCourseExtent);
    piece.rotation = p.contains("rotation") ? Vec(p["rotation"], at + ".rotation", 720.0) : qf::Vector3(0.0f);
    if (p.contains("scale")) {
      piece.scale = Vec(p["scale"], at + ".scale", kMaxPieceScale);
      // The size is tested without its sign, so a mirrored axis such as -1 is allowed while one
      // squeezed almost flat is not.
      for (int a = 0; a < 3; ++a)
        if (std::fabs(piece.scale[a]) < kMinPieceScale) Fail(at + ".scale", "no axis may be nearer 0 than 0.01");
    }
    if (p.contains("values")) {
      const json& v = p["values"];
      if (!v.is_object()) Fail(at + ".values", "expected an object");
      // A key the template does not list is an error, so a misspelt value is reported instead of
      // being silently ignored.
      for (auto it = v.begin(); it != v.end(); ++it) {
        std::string f = at + ".values." + it.key();
        const PieceValue* spec = nullptr;
        for (const PieceValue& pv : info->values)
          if (pv.name == it.key()) spec = &pv;
        if (!spec) Fail(f, "not a value of " + piece.templateName);
        double d = Number(*it, f, spec->min, spec->max);
        // Whole here means no fraction, so 3.0 passes and 2.5 fails, unlike Whole above, which
        // also refuses 3.0.
        if (spec->whole && d != std::floor(d)) Fail(f, "expected a whole number");
      }
      // Compared only when both are given. The loop above has already shown both to be numbers, so
      // reading them cannot throw.
      if (v.contains("SpeedMin") && v.contains("SpeedMax") && v["SpeedMin"].get<double>() > v["SpeedMax"].get<double>())
        Fail(at + ".values.SpeedMin", "must not be above SpeedMax");
      piece.values = v;
    }
    c.pieces.push_back(std::move(piece));
  }

  const json& path = Need(root, "path", "");
  // An empty path is refused because BuildCourse places the path's parent at the first node.
  if (!path.is_array() || path.empty() || path.size() > kMaxPathNodes)
    Fail("path", "expected an array of 1 to " + std::to_string(kMaxPathNodes) + " node positions");
  for (size_t i = 0; i < path.size(); ++i)
    c.path.push_back(Vec(path[i], "path[" + std::to_string(i) + "]", kCourseExtent));

  c.fallHeight = static_cast<float>(Number(Need(root, "fall_height", ""), "fall_height", -kMaxFallDepth, kCourseExtent));
  // Runs after all pieces are read, since it compares each one's height. Equal counts as too high:
  // a piece at y = -5 needs a fall height below -5.
  for (size_t i = 0; i < c.pieces.size(); ++i)
    if (c.pieces[i].position.y <= c.fallHeight)
      Fail("fall_height", "must lie below every piece (pieces[" + std::to_string(i) + "] is at or below it)");

  // Depends on c.name, which was set above. Multiplayer courses must have exactly two slots, and a
  // coins field in any other course is an error even when it is empty.
  if (c.multiplayer()) {
    const json& coins = Need(root, "coins", "");
    if (!coins.is_array() || coins.size() != 2) Fail("coins", "expected the 2 coin slots");
    for (size_t i = 0; i < 2; ++i) c.coins.push_back(Vec(coins[i], "coins[" + std::to_string(i) + "]", kCourseExtent));
  } else if (root.contains("coins")) {
    Fail("coins", "only multiplayer courses carry coins");
  }
}

nlohmann::ordered_json VecJson(const qf::Vector3& v) {
  // Rounds to four decimals as a double, so a float 0.1 is written as 0.1 and not as
  // 0.10000000149011612.
  auto r = [](float x) { return std::round(static_cast<double>(x) * 10000.0) / 10000.0; };
  return nlohmann::ordered_json::array({r(v.x), r(v.y), r(v.z)});
}

// Puts arrays of plain numbers on one line ("[1.0, 2.0, 3.0]") so a course reads one piece per
// few lines.
std::string CompactArrays(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '[') {
      size_t j = i + 1;
      bool plain = true;
      // Looks ahead to the next ']'. A quote, a brace or a nested '[' ends the attempt; that
      // bracket is then copied as it is, and inner arrays get their own try later. So the path
      // list stays spread over lines while each node in it shrinks to one.
      while (j < s.size() && s[j] != ']') {
        char ch = s[j];
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.' || ch == ',' || ch == 'e' ||
              ch == '+' || ch == ' ' || ch == '\n')) {
          plain = false;
          break;
        }
        ++j;
      }
      // Empty brackets and a bracket that is never closed are copied unchanged.
      if (plain && j < s.size() && j > i + 1) {
        out += '[';
        bool space = false;
        for (size_t k = i + 1; k < j; ++k) {
          // Drops the old spacing and puts one space after each comma, so a list of 1.0 and 2.0
          // spread over lines becomes "[1.0, 2.0]".
          if (s[k] == ' ' || s[k] == '\n') continue;
          if (space) out += ' ';
          out += s[k];
          space = s[k] == ',';
        }
        out += ']';
        // i now stands on the ']' just written, and the loop's own step moves past it.
        i = j;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

bool ParseCourse(const std::string& text, const std::string& label, CourseData* out, std::string* error) {
  json root;
  std::string why;
  if (!qf::ParseJsonText(text, &root, &why)) {
    if (error) *error = label + ": " + why;
    return false;
  }
  // Validated into a local course, so *out keeps its old content when any check fails.
  CourseData c;
  try {
    Validate(root, c);
  } catch (const FieldError& e) {
    if (error) *error = label + ": field '" + e.field + "': " + e.what;
    return false;
  } catch (const json::exception& e) {
    // Catches errors raised by the JSON library itself, which carry no field path.
    if (error) *error = label + ": " + e.what();
    return false;
  }
  *out = std::move(c);
  return true;
}

bool ReadCourseFile(const std::string& path, CourseData* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open the file";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseCourse(ss.str(), path, out, error);
}

std::string WriteCourse(const CourseData& c) {
  // The ordered type writes keys in the order they are added here, so the same course always gives
  // the same layout.
  nlohmann::ordered_json root;
  root["format"] = kCourseFormatName;
  root["version"] = kCourseFormatVersion;
  root["name"] = c.name;
  root["Level_Details"] = {{"Max_Hits", c.details.Max_Hits}, {"Max_Time", c.details.Max_Time}};
  nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
  for (const CoursePiece& p : c.pieces) {
    nlohmann::ordered_json j;
    j["template"] = p.templateName;
    j["name"] = p.name;
    j["position"] = VecJson(p.position);
    j["rotation"] = VecJson(p.rotation);
    // Scale and values are optional to the reader, so they are written only when they differ from
    // 1 on every axis and from empty.
    if (p.scale != qf::Vector3(1.0f)) j["scale"] = VecJson(p.scale);
    if (!p.values.empty()) j["values"] = p.values;
    pieces.push_back(std::move(j));
  }
  root["pieces"] = std::move(pieces);
  nlohmann::ordered_json path = nlohmann::ordered_json::array();
  for (const qf::Vector3& v : c.path) path.push_back(VecJson(v));
  root["path"] = std::move(path);
  root["fall_height"] = std::round(static_cast<double>(c.fallHeight) * 1000.0) / 1000.0;
  // Left out when empty, because the reader refuses a coins field in a single-player course.
  if (!c.coins.empty()) {
    nlohmann::ordered_json coins = nlohmann::ordered_json::array();
    for (const qf::Vector3& v : c.coins) coins.push_back(VecJson(v));
    root["coins"] = std::move(coins);
  }
  // Indented by one space per level first; the compacting then works on that text.
  return CompactArrays(root.dump(1)) + "\n";
}

bool WriteCourseFile(const std::string& path, const CourseData& course, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = path + ": cannot write the file";
    return false;
  }
  out << WriteCourse(course);
  // The stream buffers its output, so a full disk may show only once it is flushed; the test below
  // has to come after this.
  out.flush();
  if (!out) {
    if (error) *error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace game
