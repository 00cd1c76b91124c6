// Reading JSON that comes from outside the program (data files a player, a designer or a damaged
// disk can change): parsing never throws, a syntax error names its line and column, and a file
// the game itself wrote can be set aside when it cannot be read.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qf {

// Parses text into *out. On failure false with "not valid JSON at line L, column C (<what>)"
// in *error; *out is then null.
bool ParseJsonText(const std::string& text, nlohmann::json* out, std::string* error);

// Reads a whole file into *text; false when it cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string* text);

// The JSON type of a value as a reader would say it ("a number", "a text", "a list", ...).
const char* JsonKindName(const nlohmann::json& value);

}  // namespace qf
