/*
 * Holds the one process-wide settings object, created on first use.
 */
#include "platform/render/render_settings.h"

namespace qf {

RenderSettingsState& RenderSettings::state() {
  static RenderSettingsState s;
  return s;
}

void RenderSettings::Reset() { state() = RenderSettingsState{}; }

}  // namespace qf
