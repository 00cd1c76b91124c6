// Values held by the preferences store: one of int32, float32 or UTF-8 string per key.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace qf {

using PrefsValue = std::variant<int32_t, float, std::string>;
// Ordered so that files and dumps list keys in a stable order.
using PrefsMap = std::map<std::string, PrefsValue>;

enum class PrefsType { Int = 0, Float = 1, String = 2 };

inline PrefsType TypeOf(const PrefsValue& v) { return static_cast<PrefsType>(v.index()); }
const char* TypeName(PrefsType type);

}  // namespace qf
