// Small helpers shared by the files of UI_Manager.
#pragma once

#include <string>

#include "localization/dynamic_translation.h"
#include "platform/core/core.h"
#include "services/analytics_manager.h"

namespace game::ui_manager_util {

inline void Show(const qf::Ref<qf::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The analytics label of a level: "Level_07".
inline std::string LevelLabel(int level) { return "Level_" + SimplifyNumber::Simplify(level); }

// Entry `index` of the current language's table; the English words when no table is loaded
// (a level opened directly, without the start-up scene).
inline std::string TextOr(int index, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(index);
  return t.empty() ? english : t;
}

inline std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
  if (what.empty()) return s;
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) s.replace(at, what.size(), with);
  return s;
}

}  // namespace game::ui_manager_util
