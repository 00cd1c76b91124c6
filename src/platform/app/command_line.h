// Command-line options: a table of known options, parsed into typed values.
// An unknown option, a bad or empty value, or an option without the option it needs is an error
// with a one-line message (the runner exits 2). "-h" is the short form of "--help".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qf {

struct OptionSpec {
  enum class Kind { Flag, Text, Int, Float };
  std::string name;      // without the leading dashes
  Kind kind = Kind::Flag;
  std::string valueName;  // shown in the help text, e.g. "DIR"
  std::string help;
  double minValue = -1e300;
  double maxValue = 1e300;
  std::vector<std::string> choices;  // for Text: allowed values (empty: any)
  std::vector<std::string> needs;    // options that must be given with this one
};

class CommandLine {
 public:
  void Add(OptionSpec spec);
  // Parses argv; returns false with a message in error.
  bool Parse(int argc, char** argv, std::string* error);
  std::string Usage(const std::string& program, const std::string& summary) const;

  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::string Text(const std::string& name, const std::string& def = "") const;
  int Int(const std::string& name, int def = 0) const;
  double Float(const std::string& name, double def = 0.0) const;

 private:
  const OptionSpec* FindSpec(const std::string& name) const;
  std::vector<OptionSpec> specs_;
  std::map<std::string, std::string> values_;
};

}  // namespace qf
