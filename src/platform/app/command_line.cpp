/*
 * Holds the table of known options and the values given for them. Add must fill the table before
 * Parse, which checks every argument against it and stores accepted values as text. Text, Int and
 * Float convert on reading and report no errors, relying on Parse having refused bad numbers.
 */
#include "platform/app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qf {

void CommandLine::Add(OptionSpec spec) { specs_.push_back(std::move(spec)); }

// Returns the first match, so a name added twice keeps its earlier spec. The pointer is good only
// until the next Add, which may move the table.
const OptionSpec* CommandLine::FindSpec(const std::string& name) const {
  for (auto& s : specs_)
    if (s.name == name) return &s;
  return nullptr;
}

// Stops at the first error; values stored before it remain, so the caller should not use them
// after false. error must not be null.
bool CommandLine::Parse(int argc, char** argv, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h") arg = "--help";
    // A bare "--" has size 2 and is refused too, since it names no option.
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      *error = "unexpected argument '" + arg + "'";
      return false;
    }
    std::string name = arg.substr(2);
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b".
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const OptionSpec* spec = FindSpec(name);
    if (!spec) {
      *error = "unknown option '--" + name + "'";
      return false;
    }
    if (spec->kind == OptionSpec::Kind::Flag) {
      if (inlineValue) {
        *error = "option '--" + name + "' takes no value";
        return false;
      }
      values_[name] = "1";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        *error = "option '--" + name + "' needs a value (" + spec->valueName + ")";
        return false;
      }
      // Takes the next argument as it is, leading dashes included, so a negative number can follow
      // its option.
      value = argv[++i];
    }
    if (value.empty()) {
      *error = "option '--" + name + "' needs a value (" + spec->valueName + "), got ''";
      return false;
    }
    if (spec->kind == OptionSpec::Kind::Int || spec->kind == OptionSpec::Kind::Float) {
      // strtoll and strtod set errno on overflow but do not clear it, so an old ERANGE would
      // refuse a good number.
      errno = 0;
      char* end = nullptr;
      double v = spec->kind == OptionSpec::Kind::Int ? static_cast<double>(std::strtoll(value.c_str(), &end, 10))
                                                     : std::strtod(value.c_str(), &end);
      // end must reach the terminator, which refuses "12abc". The finite test refuses "nan", which
      // would slip through both range comparisons below.
      if (value.empty() || !end || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        *error = "option '--" + name + "' needs a " +
                 (spec->kind == OptionSpec::Kind::Int ? std::string("whole number") : std::string("number")) +
                 ", got '" + value + "'";
        return false;
      }
      if (v < spec->minValue || v > spec->maxValue) {
        std::ostringstream os;
        os << "option '--" << name << "' must be between " << spec->minValue << " and " << spec->maxValue
           << ", got '" << value << "'";
        *error = os.str();
        return false;
      }
    }
    if (!spec->choices.empty()) {
      bool ok = false;
      for (auto& c : spec->choices) ok = ok || c == value;
      if (!ok) {
        std::string list;
        for (auto& c : spec->choices) list += (list.empty() ? "" : ", ") + c;
        *error = "option '--" + name + "' must be one of " + list + ", got '" + value + "'";
        return false;
      }
    }
    // An option given twice keeps its last value.
    values_[name] = value;
  }
  // Needs are checked after all arguments are read, so their order does not matter. Help waives
  // them, so "--render-every 5 --help" still shows the help.
  for (auto& s : specs_) {
    if (!Has(s.name) || Has("help")) continue;
    for (auto& need : s.needs)
      if (!Has(need)) {
        *error = "option '--" + s.name + "' needs --" + need;
        return false;
      }
  }
  return true;
}

std::string CommandLine::Usage(const std::string& program, const std::string& summary) const {
  std::ostringstream os;
  os << "usage: " << program << " [options]\n" << summary << "\n\noptions:\n";
  for (auto& s : specs_) {
    std::string left = "  --" + s.name + (s.valueName.empty() ? "" : " " + s.valueName);
    os << left;
    // Pads to column 28: "  --help" has 8 characters and gets 20 spaces. A longer left part gets
    // just the one space below.
    for (size_t n = left.size(); n < 28; ++n) os << ' ';
    os << " " << s.help << "\n";
  }
  return os.str();
}

std::string CommandLine::Text(const std::string& name, const std::string& def) const {
  auto it = values_.find(name);
  return it == values_.end() ? def : it->second;
}
// The default covers only an absent option. The cast to int relies on the option's range fitting
// one.
int CommandLine::Int(const std::string& name, int def) const {
  auto it = values_.find(name);
  return it == values_.end() ? def : static_cast<int>(std::strtoll(it->second.c_str(), nullptr, 10));
}
double CommandLine::Float(const std::string& name, double def) const {
  auto it = values_.find(name);
  return it == values_.end() ? def : std::strtod(it->second.c_str(), nullptr);
}

}  // namespace qf
