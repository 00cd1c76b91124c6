/*
 * Turns outside text into JSON or a readable message, with failures reported by return value
 * instead of parse exceptions. Callers can read a file, parse its text, then name a value's kind
 * when it is not the expected one.
 */
#include "platform/core/json_text.h"

#include <fstream>
#include <sstream>

namespace qf {

bool ParseJsonText(const std::string& text, nlohmann::json* out, std::string* error) {
  // parse_error derives from exception, so its handler must come first or the position would be
  // lost.
  try {
    *out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is the 1-based offset of the byte that ended the parse.
    size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // what() reads "[json.exception.parse_error.101] parse error at line 1, column 2: <what>".
    std::string what = e.what();
    size_t colon = what.find(": ");
    // Cutting after the first ": " drops the library's own position, which the message already
    // states.
    what = colon == std::string::npos ? what : what.substr(colon + 2);
    if (error)
      *error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + " (" + what +
               ")";
  } catch (const nlohmann::json::exception& e) {
    // Out-of-range numbers ("1e999"): what() reads "[json.exception.out_of_range.406] <what>".
    std::string what = e.what();
    size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    if (error) *error = "not valid JSON (" + what + ")";
  }
  *out = nullptr;
  return false;
}

bool ReadTextFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file passes: its failed insertion marks ss, not in, and *text becomes empty.
  if (in.bad()) return false;
  *text = ss.str();
  return true;
}

const char* JsonKindName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

}  // namespace qf
