/*
 * Reads a YAML list of commands into a flat list of checked steps. The text is first scanned for
 * nesting depth, then loaded by yaml-cpp, and each list item becomes one step, except runFlow,
 * whose file goes through a parser of its own and whose steps are spliced in at that place.
 * Problems are thrown as ParseError where they are found and turned into an error text in Parse,
 * so callers see a bool and a message. A stack of the files being read, outermost first, stops
 * loops and long chains.
 */
#include "tools/flow/flow_file.h"

#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace game {
using qf::KeyCode;

namespace {

// Counts files in the chain, the first one included: eight may be nested, and a runFlow in the
// eighth is refused.
constexpr int kMaxRunFlowDepth = 8;
// yaml-cpp recurses once per nesting level; a flow never needs more than a few.
constexpr int kMaxNesting = 40;
// Leading spaces and dashes allowed on one line, the measure TooDeep uses for block nesting.
constexpr size_t kMaxIndent = 200;

// Counts in a pattern past this are refused: the standard library's regex
// copies a repeated atom once per count and overflows on long numbers.
constexpr long kMaxRegexCount = 1000;
// Its compiler and matcher also recurse per group and per character; flows match short texts.
constexpr size_t kMaxRegexLength = 400;
// Each opening parenthesis outside a character class counts, so "(?:" groups use up the limit as
// well.
constexpr int kMaxRegexGroups = 20;

// Why the standard regex compiler must not see this pattern, or "" when it may.
// Back-references are refused (a flow matches shown text, it never needs them),
// and so are repeat counts over kMaxRegexCount, long patterns and many groups.
std::string UnsafeRegex(const std::string& p) {
  if (p.size() > kMaxRegexLength) return "longer than " + std::to_string(kMaxRegexLength) + " characters";
  bool inClass = false;
  int groups = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    // The count goes up only outside a class, where a parenthesis really opens a group. The 21st
    // one is refused.
    if (c == '(' && !inClass && ++groups > kMaxRegexGroups)
      return "more than " + std::to_string(kMaxRegexGroups) + " groups";
    if (c == '\\') {
      if (i + 1 < p.size() && p[i + 1] >= '1' && p[i + 1] <= '9' && !inClass)
        return "back-references (\\1 and on) are not supported";
      // Steps over the escaped character, so that "\(", "\[" and "\{" are not taken for a group, a
      // class or a repeat.
      ++i;
      continue;
    }
    // Within a class, parentheses and braces are plain characters: "[({]" opens no group and
    // starts no repeat.
    if (inClass) {
      if (c == ']') inClass = false;
      continue;
    }
    if (c == '[') {
      inClass = true;
      if (i + 1 < p.size() && p[i + 1] == '^') ++i;
      if (i + 1 < p.size() && p[i + 1] == ']') ++i;  // a leading ']' is a literal
      continue;
    }
    if (c != '{') continue;
    long n = 0;
    // Reads the numbers after the brace, starting again at the comma, so both bounds of "{2,1500}"
    // are checked and the second is refused. Stopping as soon as the limit is passed also keeps
    // `n` from overflowing on a long row of digits. Anything but a digit or comma ends the check.
    for (size_t j = i + 1; j < p.size() && p[j] != '}'; ++j) {
      if (p[j] == ',') {
        n = 0;
        continue;
      }
      if (p[j] < '0' || p[j] > '9') break;
      n = n * 10 + (p[j] - '0');
      if (n > kMaxRegexCount) return "repeat counts above " + std::to_string(kMaxRegexCount) + " are not supported";
    }
  }
  return "";
}

// The line (1-based) at which the text nests deeper than a flow can, or 0.
int TooDeep(const std::string& text) {
  int depth = 0, line = 1;
  size_t indent = 0;
  // A comment ends with its line, while an open quote carries on over line breaks, as YAML's
  // quoted texts may span lines.
  bool lineStart = true, quoted = false, comment = false;
  char quote = 0;
  for (char c : text) {
    if (c == '\n') {
      ++line;
      indent = 0;
      lineStart = true;
      comment = false;
      continue;
    }
    // Dashes count with the spaces because "- - - x" opens three lists on a single line; it adds 6
    // here.
    if (lineStart && (c == ' ' || c == '-')) {
      if (++indent > kMaxIndent) return line;
      continue;
    }
    lineStart = false;
    if (comment) continue;
    if (quoted) {
      if (c == quote) quoted = false;
      continue;
    }
    if (c == '"' || c == '\'') {
      quoted = true;
      quote = c;
    } else if (c == '#') {
      comment = true;
    } else if (c == '[' || c == '{') {
      // Flow-style brackets nest without any indentation, so they have a count of their own that
      // runs on across lines. The 41st open bracket is too deep.
      if (++depth > kMaxNesting) return line;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return 0;
}

// Carries a finished message, file and line included. It is thrown by the parser's helpers and
// caught in Parse, so it does not reach the callers of the public functions.
struct ParseError {
  std::string message;
};

// One parser reads one file. RunFlow creates another for each file it runs, with a longer stack.
class Parser {
 public:
  Parser(std::string file, std::vector<std::string> stack) : file_(std::move(file)), stack_(std::move(stack)) {}

  // On failure `error` is set and `out` may still hold the steps read before the faulty one, so
  // the return value decides whether the steps count.
  bool Parse(const std::string& text, std::vector<FlowStep>* out, std::string* error) {
    // Has to come before YAML::Load, whose recursion is what the limit protects.
    if (int line = TooDeep(text)) {
      *error = file_ + ":" + std::to_string(line) + ": nests deeper than a flow can";
      return false;
    }
    try {
      YAML::Node root = YAML::Load(text);
      if (!root.IsDefined() || root.IsNull()) throw At(1, "the flow has no steps (expected a list of steps)");
      if (!root.IsSequence()) throw At(root, "a flow is a list of steps, one per '- ' line");
      for (const YAML::Node& item : root) Step(item, out);
    } catch (const YAML::Exception& e) {
      // yaml-cpp's own message already carries a 1-based line and column.
      *error = file_ + ":" + std::to_string(e.mark.line + 1) + ": not valid YAML: " + e.msg;
      return false;
    } catch (const ParseError& e) {
      *error = e.message;
      return false;
    }
    return true;
  }

 private:
  ParseError At(int line, const std::string& what) const { return {file_ + ":" + std::to_string(line) + ": " + what}; }
  ParseError At(const YAML::Node& node, const std::string& what) const { return At(Line(node), what); }
  // yaml-cpp counts lines from 0, messages from 1.
  static int Line(const YAML::Node& node) { return node.Mark().line + 1; }

  static bool IsText(const YAML::Node& n) { return n.IsScalar(); }
  // Refuses null, lists, maps and empty text, so callers may rely on at least one character.
  std::string Text(const YAML::Node& n, const std::string& what) const {
    if (!n.IsScalar() || n.Scalar().empty()) throw At(n, what + " needs a text");
    return n.Scalar();
  }
  // The whole text has to be a number: "5s" leaves `end` at the "s" and is refused. strtod also
  // accepts "inf" and "nan", which the isfinite test turns away. Both limits are inclusive.
  double Number(const YAML::Node& n, const std::string& what, double min, double max) const {
    if (!n.IsScalar()) throw At(n, what + " needs a number");
    const std::string& s = n.Scalar();
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) throw At(n, what + " needs a number, got '" + s + "'");
    if (v < min || v > max) {
      std::ostringstream os;
      os << what << " must be between " << min << " and " << max << ", got " << s;
      throw At(n, os.str());
    }
    return v;
  }
  // Number has checked the range before the cast, so the value fits an int. "3.0" is accepted as
  // 3, and "3.5" is refused.
  int Whole(const YAML::Node& n, const std::string& what, int min, int max) const {
    double v = Number(n, what, min, max);
    if (v != std::floor(v)) throw At(n, what + " needs a whole number, got '" + n.Scalar() + "'");
    return static_cast<int>(v);
  }
  // Takes exactly these two spellings; "True", "yes" or "1" are errors.
  bool Bool(const YAML::Node& n, const std::string& what) const {
    if (n.IsScalar()) {
      if (n.Scalar() == "true") return true;
      if (n.Scalar() == "false") return false;
    }
    throw At(n, what + " needs true or false");
  }
  // "x%,y%": fractions of the screen from the top-left corner.
  qf::Vector2 Point(const YAML::Node& n, const std::string& what) const {
    std::string s = Text(n, what);
    qf::Vector2 p;
    float* parts[2] = {&p.x, &p.y};
    size_t comma = s.find(',');
    // Without a comma the first half is the whole text and the second is empty; the loop then
    // refuses it.
    std::string halves[2] = {s.substr(0, comma), comma == std::string::npos ? "" : s.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
      std::string h = halves[i];
      while (!h.empty() && h.front() == ' ') h.erase(h.begin());
      while (!h.empty() && h.back() == ' ') h.pop_back();
      char* end = nullptr;
      // Each half needs its percent sign, and the number has to end right before it. "50%,25%"
      // gives 0.5 and 0.25, while "50,25" leaves `end` null and is refused.
      double v = h.size() >= 2 && h.back() == '%' ? std::strtod(h.c_str(), &end) : NAN;
      if (comma == std::string::npos || !end || end != h.c_str() + h.size() - 1 || !(v >= 0.0 && v <= 100.0))
        throw At(n, what + " needs a point \"x%,y%\" with both between 0% and 100%, got '" + s + "'");
      *parts[i] = static_cast<float>(v / 100.0);
    }
    return p;
  }

  // Keys of a map step, each checked against the ones it may have.
  std::map<std::string, YAML::Node> Fields(const YAML::Node& map, const std::string& command,
                                           std::initializer_list<const char*> allowed) const {
    std::map<std::string, YAML::Node> out;
    for (auto it = map.begin(); it != map.end(); ++it) {
      // A key that is itself a list or map becomes an empty name, which matches no allowed field
      // and so ends in the error below.
      std::string k = it->first.IsScalar() ? it->first.Scalar() : "";
      bool ok = false;
      for (const char* a : allowed) ok = ok || k == a;
      if (!ok) {
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        throw At(it->first, command + " has no field '" + k + "' (it takes " + list + ")");
      }
      out[k] = it->second;
    }
    return out;
  }

  // tapOn: "TEXT" | {text|regex|id|point, index, timeout, optional, ...}
  void Target(const YAML::Node& n, const std::string& command, FlowStep& s, bool allowPoint,
              std::initializer_list<const char*> extra) {
    // The short form: the scalar is the text to look for, and index, timeout, optional and
    // duration keep what the step already has.
    if (n.IsScalar()) {
      s.target.kind = FlowTarget::Kind::Text;
      s.target.value = Text(n, command);
      return;
    }
    if (!n.IsMap()) throw At(n, command + " needs a text or a map with text, regex, id" + (allowPoint ? std::string(" or point") : ""));
    // The list is put together here because point and the extra fields depend on the command, and
    // the error message prints exactly what was accepted.
    std::vector<const char*> allowed = {"text", "regex", "id", "index", "timeout", "optional"};
    if (allowPoint) allowed.push_back("point");
    allowed.insert(allowed.end(), extra);
    std::map<std::string, YAML::Node> f;
    for (auto it = n.begin(); it != n.end(); ++it) {
      std::string k = it->first.IsScalar() ? it->first.Scalar() : "";
      bool ok = false;
      for (const char* a : allowed) ok = ok || k == a;
      if (!ok) {
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        throw At(it->first, command + " has no field '" + k + "' (it takes " + list + ")");
      }
      f[k] = it->second;
    }
    // Each kind adds 1, so both a map with none of them and a map with two are refused.
    int kinds = static_cast<int>(f.count("text") + f.count("regex") + f.count("id") + f.count("point"));
    if (kinds != 1)
      throw At(n, command + " needs exactly one of text, regex, id" + (allowPoint ? std::string(", point") : ""));
    if (f.count("text")) {
      s.target.kind = FlowTarget::Kind::Text;
      s.target.value = Text(f["text"], command + " text");
    } else if (f.count("regex")) {
      s.target.kind = FlowTarget::Kind::Regex;
      s.target.value = Text(f["regex"], command + " regex");
      // Comes before the std::regex constructor, since compiling is already where an oversized
      // pattern does its damage.
      std::string unsafe = UnsafeRegex(s.target.value);
      if (!unsafe.empty()) throw At(f["regex"], command + " regex: " + unsafe);
      // Parse does not catch regex_error, so it is turned into a ParseError here, which also gives
      // it the line.
      try {
        s.target.pattern = std::regex(s.target.value, std::regex::ECMAScript);
      } catch (const std::regex_error& e) {
        throw At(f["regex"], command + " regex is not a valid regular expression: " + e.what());
      }
    } else if (f.count("id")) {
      s.target.kind = FlowTarget::Kind::Id;
      s.target.value = Text(f["id"], command + " id");
    } else {
      s.target.kind = FlowTarget::Kind::Point;
      s.target.point = Point(f["point"], command + " point");
      s.target.value = f["point"].Scalar();
    }
    if (f.count("index")) s.target.index = Whole(f["index"], command + " index", 0, 1000);
    if (f.count("timeout")) s.timeout = static_cast<float>(Number(f["timeout"], command + " timeout", 0.0, 3600.0));
    if (f.count("optional")) s.optional = Bool(f["optional"], command + " optional");
    if (f.count("duration")) s.durationMs = static_cast<float>(Number(f["duration"], command + " duration", 1.0, 60000.0));
  }

  // Turns one list item into one step appended to `out`; runFlow appends the steps of its file
  // instead. The step is built locally and added at the end, so an item that throws leaves nothing
  // behind.
  void Step(const YAML::Node& item, std::vector<FlowStep>* out) {
    FlowStep s;
    s.file = file_;
    s.line = Line(item);
    std::string command;
    YAML::Node arg;
    // "- back" is a scalar, "- tapOn: PLAY" a map with one key. A second key at the same level,
    // such as a timeout beside tapOn, makes the size 2 and is refused; options belong in the map
    // under the command.
    if (item.IsScalar()) {
      command = item.Scalar();
    } else if (item.IsMap() && item.size() == 1) {
      command = item.begin()->first.IsScalar() ? item.begin()->first.Scalar() : "";
      arg = item.begin()->second;
    } else {
      throw At(item, "a step is one command, e.g. '- tapOn: \"PLAY\"' or '- back'");
    }
    // True for a bare command as well as for one with a colon and nothing after it.
    const bool noArg = !arg.IsDefined() || arg.IsNull();
    auto needsArg = [&] {
      if (noArg) throw At(item, command + " needs an argument");
    };

    if (command == "tapOn" || command == "longPress") {
      needsArg();
      s.kind = command == "tapOn" ? FlowStep::Kind::TapOn : FlowStep::Kind::LongPress;
      // The default has to be set before Target, which overwrites it when the map gives a
      // duration.
      if (s.kind == FlowStep::Kind::LongPress) s.durationMs = 1000.0f;
      // duration is let through for tapOn too, so that the check below can point to longPress
      // instead of reporting an unknown field.
      Target(arg, command, s, true, {"duration"});
      if (s.kind == FlowStep::Kind::TapOn && s.durationMs > 0.0f) throw At(arg, "tapOn has no duration (use longPress)");
    } else if (command == "assertVisible" || command == "assertNotVisible") {
      needsArg();
      s.kind = command == "assertVisible" ? FlowStep::Kind::AssertVisible : FlowStep::Kind::AssertNotVisible;
      Target(arg, command, s, false, {});
    } else if (command == "waitFor") {
      needsArg();
      s.kind = FlowStep::Kind::WaitFor;
      if (!arg.IsMap()) throw At(arg, "waitFor needs a map: {visible: TEXT, timeout: S} or {notVisible: ...}");
      auto f = Fields(arg, command, {"visible", "notVisible", "timeout"});
      if (f.count("visible") + f.count("notVisible") != 1) throw At(arg, "waitFor needs exactly one of visible, notVisible");
      s.waitVisible = f.count("visible") > 0;
      YAML::Node what = s.waitVisible ? f["visible"] : f["notVisible"];
      // The inner map may have a timeout of its own. The outer one is read afterwards and wins:
      // with 5 inside and 10 outside, the step waits with 10.
      Target(what, command + (s.waitVisible ? " visible" : " notVisible"), s, false, {});
      if (f.count("timeout")) s.timeout = static_cast<float>(Number(f["timeout"], "waitFor timeout", 0.0, 3600.0));
    } else if (command == "swipe") {
      needsArg();
      s.kind = FlowStep::Kind::Swipe;
      if (!arg.IsMap()) throw At(arg, "swipe needs a map: {start: \"x%,y%\", end: \"x%,y%\", duration: ms}");
      auto f = Fields(arg, command, {"start", "end", "duration"});
      if (!f.count("start") || !f.count("end")) throw At(arg, "swipe needs start and end");
      s.start = Point(f["start"], "swipe start");
      s.end = Point(f["end"], "swipe end");
      s.durationMs = f.count("duration") ? static_cast<float>(Number(f["duration"], "swipe duration", 1.0, 60000.0)) : 400.0f;
    } else if (command == "back") {
      if (!noArg) throw At(arg, "back takes no argument");
      s.kind = FlowStep::Kind::Back;
      // Stores the same key and name that "key: Escape" would.
      s.key = KeyCode::Escape;
      s.keyName = "Escape";
    } else if (command == "key") {
      needsArg();
      s.kind = FlowStep::Kind::Key;
      s.keyName = Text(arg, "key");
      s.key = KeyFromName(s.keyName);
      // KeyFromName reports an unknown name as None, so a misspelt key fails while the flow is
      // read and not when it is played.
      if (s.key == KeyCode::None) throw At(arg, "key '" + s.keyName + "' is not a key the game reads (e.g. F11, Escape, Space, A, 7)");
    } else if (command == "wait") {
      needsArg();
      s.kind = FlowStep::Kind::Wait;
      s.seconds = static_cast<float>(Number(arg, "wait", 0.0, 3600.0));
    } else if (command == "playHole") {
      // The argument is optional here, so there is no needsArg; an empty map is accepted too and
      // sets no strike limit.
      s.kind = FlowStep::Kind::PlayHole;
      if (!noArg) {
        if (!arg.IsMap()) throw At(arg, "playHole takes nothing or {strikes: K}");
        auto f = Fields(arg, command, {"strikes"});
        if (f.count("strikes")) s.strikes = Whole(f["strikes"], "playHole strikes", 1, 1000);
      }
    } else if (command == "assertStored") {
      needsArg();
      s.kind = FlowStep::Kind::AssertStored;
      if (!arg.IsMap()) throw At(arg, "assertStored needs a map: {key: NAME, equals: VALUE}");
      auto f = Fields(arg, command, {"key", "equals", "tolerance"});
      if (!f.count("key") || !f.count("equals")) throw At(arg, "assertStored needs key and equals");
      s.storeKey = Text(f["key"], "assertStored key");
      const YAML::Node& v = f["equals"];
      if (!v.IsScalar()) throw At(v, "assertStored equals needs a number or a text");
      // A quoted value is a text; a plain one is a whole number or a number when it reads as one.
      const std::string& t = v.Scalar();
      bool quoted = v.Tag() == "!";
      char* end = nullptr;
      errno = 0;
      // Decides the type stored in `equals`: 7 becomes an int32, 7.0 a float because strtoll stops
      // at the dot, and "7" in quotes a text. 3000000000 is beyond int32 and falls through to
      // float.
      long long whole = std::strtoll(t.c_str(), &end, 10);
      bool isWhole = !quoted && !t.empty() && *end == '\0' && errno != ERANGE && whole >= INT32_MIN && whole <= INT32_MAX;
      // Cleared again because strtoll may have left ERANGE behind, which would make a valid real
      // number look out of range.
      errno = 0;
      double real = std::strtod(t.c_str(), &end);
      bool isReal = !quoted && !t.empty() && *end == '\0' && errno != ERANGE && std::isfinite(real);
      // A tolerance makes the comparison value a float even when it is written as a whole number;
      // with a text, or a number in quotes, it is refused.
      if (f.count("tolerance")) {
        if (!isReal) throw At(f["tolerance"], "assertStored tolerance goes with a number");
        s.tolerance = static_cast<float>(Number(f["tolerance"], "assertStored tolerance", 0.0, 1e30));
        s.equals = static_cast<float>(real);
      } else if (isWhole) {
        s.equals = static_cast<int32_t>(whole);
      } else if (isReal) {
        s.equals = static_cast<float>(real);
      } else {
        s.equals = t;
      }
    } else if (command == "takeScreenshot") {
      needsArg();
      s.kind = FlowStep::Kind::TakeScreenshot;
      s.name = Text(arg, "takeScreenshot");
      // A plain file name: the picture stays in the output folder.
      if (s.name.find('/') != std::string::npos || s.name.find('\\') != std::string::npos || s.name == "." || s.name == ".." ||
          s.name.front() == '.')
        throw At(arg, "takeScreenshot needs a plain name (no folders), got '" + s.name + "'");
    } else if (command == "runFlow") {
      needsArg();
      std::string rel = Text(arg, "runFlow");
      RunFlow(rel, item, out);
      // Returns before the push_back below, as runFlow itself leaves no step in the list.
      return;
    } else {
      throw At(item, "unknown command '" + command +
                         "' (commands: tapOn, longPress, assertVisible, assertNotVisible, swipe, back, key, waitFor, wait, "
                         "playHole, assertStored, takeScreenshot, runFlow)");
    }
    out->push_back(std::move(s));
  }

  // Expands the other file while this one is being read. Its steps are collected apart and moved
  // to `out` only when the whole file parsed.
  void RunFlow(const std::string& rel, const YAML::Node& item, std::vector<FlowStep>* out) {
    namespace fs = std::filesystem;
    // A relative path starts from the folder of the file that names it, not from the working
    // directory, so flows can be moved together with the ones they run.
    fs::path path = fs::path(rel).is_absolute() ? fs::path(rel) : fs::path(file_).parent_path() / rel;
    // Normalised so that "sub/../a.yaml" and "a.yaml" compare equal on the stack. This works on
    // the text alone; a loop hidden behind a symbolic link is ended by the depth limit.
    std::string p = path.lexically_normal().string();
    for (const std::string& f : stack_)
      if (f == p) throw At(item, "runFlow " + rel + " runs itself (through " + f + ")");
    if (stack_.size() >= kMaxRunFlowDepth) throw At(item, "runFlow nests deeper than " + std::to_string(kMaxRunFlowDepth));
    std::ifstream in(p, std::ios::binary);
    if (!in) throw At(item, "runFlow cannot read " + p);
    std::stringstream text;
    text << in.rdbuf();
    // A copy, so the stack names only the chain leading to the inner file. The same file may
    // therefore be run twice in a row, just not from within itself.
    std::vector<std::string> stack = stack_;
    stack.push_back(p);
    Parser inner(p, stack);
    std::vector<FlowStep> steps;
    std::string error;
    // Each level adds its own place, so an error two files down reads "c.yaml:5: ... (run from
    // b.yaml:2) (run from a.yaml:3)".
    if (!inner.Parse(text.str(), &steps, &error)) throw ParseError{error + " (run from " + file_ + ":" + std::to_string(Line(item)) + ")"};
    std::string here = file_ + ":" + std::to_string(Line(item));
    for (FlowStep& s : steps) {
      // The inner parser has already set `via` for steps from deeper files, so the outer place
      // goes in front: "a.yaml:3 > b.yaml:2".
      s.via = s.via.empty() ? here : here + " > " + s.via;
      out->push_back(std::move(s));
    }
  }

  // Normalised path of the file being read: the prefix of its messages and the base for relative
  // runFlow paths.
  std::string file_;
  // Files being read, from the first flow down to this one, which is the last entry.
  std::vector<std::string> stack_;
};

}  // namespace

std::string FlowTarget::Describe() const {
  switch (kind) {
    case Kind::Text: return "\"" + value + "\"";
    case Kind::Regex: return "regex /" + value + "/";
    case Kind::Id: return "id " + value;
    case Kind::Point: return "point " + value;
    case Kind::None: break;
  }
  return "nothing";
}

// The step's own file and line come first, then the chain of runFlow lines that led there,
// outermost first.
std::string FlowStep::Where() const {
  std::string w = file + ":" + std::to_string(line);
  return via.empty() ? w : w + " (run from " + via + ")";
}

std::string FlowStep::Describe() const {
  // A negative index adds nothing to the text. Index 0 is shown, since it was a choice.
  std::string idx = target.index >= 0 ? " index " + std::to_string(target.index) : "";
  switch (kind) {
    case Kind::TapOn: return "tapOn " + target.Describe() + idx;
    case Kind::LongPress: return "longPress " + target.Describe() + idx;
    case Kind::AssertVisible: return "assertVisible " + target.Describe();
    case Kind::AssertNotVisible: return "assertNotVisible " + target.Describe();
    case Kind::Swipe: return "swipe";
    case Kind::Back: return "back";
    case Kind::Key: return "key " + keyName;
    case Kind::WaitFor: return std::string("waitFor ") + (waitVisible ? "visible " : "notVisible ") + target.Describe();
    case Kind::Wait: return "wait";
    case Kind::PlayHole: return strikes > 0 ? "playHole (at most " + std::to_string(strikes) + " strikes)" : "playHole";
    case Kind::AssertStored: return "assertStored " + storeKey;
    case Kind::TakeScreenshot: return "takeScreenshot " + name;
  }
  return "step";
}

// Names are case-sensitive, apart from single letters, where "a" and "A" give the same key. An
// unknown name gives None.
KeyCode KeyFromName(const std::string& name) {
  static const std::map<std::string, KeyCode> named = {
      {"Escape", KeyCode::Escape},         {"Back", KeyCode::Escape},        {"Space", KeyCode::Space},
      {"Backspace", KeyCode::Backspace},   {"Return", KeyCode::Return},      {"Enter", KeyCode::Return},
      {"Tab", KeyCode::Tab},               {"Left", KeyCode::LeftArrow},     {"Right", KeyCode::RightArrow},
      {"Up", KeyCode::UpArrow},            {"Down", KeyCode::DownArrow},     {"LeftShift", KeyCode::LeftShift},
      {"RightShift", KeyCode::RightShift}, {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl},
  };
  if (auto it = named.find(name); it != named.end()) return it->second;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    // Counts on the codes F1 to F12 being consecutive: F5 is F1 + 4. Comparing the number's text
    // with the rest of the name refuses "F01" and "F1x", which atoi would read as 1.
    if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1)) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
  // Digits map to the Alpha codes, which have to be consecutive like the letters.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  return KeyCode::None;
}

// `path` need not exist: it names the flow in messages, anchors relative runFlow paths and is the
// first entry of the stack, so a file that runs the flow again is recognised.
bool ParseFlowText(const std::string& text, const std::string& path, Flow* flow, std::string* error) {
  std::string p = std::filesystem::path(path).lexically_normal().string();
  Parser parser(p, {p});
  flow->file = p;
  // Steps from an earlier load are dropped even if this text then fails to parse.
  flow->steps.clear();
  return parser.Parse(text, &flow->steps, error);
}

// When the file cannot be opened, `flow` is left as it was, unlike after a parse error.
bool LoadFlowFile(const std::string& path, Flow* flow, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot read the flow file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseFlowText(text.str(), path, flow, error);
}

}  // namespace game
