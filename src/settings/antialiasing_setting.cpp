/*
 * Keeps the three selection marks in step with the multisampling choice. Start shows the stored
 * value, or the renderer's current one if nothing is stored, and applies neither;
 * OnAntialiasingChanged stores, applies and shows a new one.
 */
#include "settings/antialiasing_setting.h"

#include <algorithm>

#include "platform/prefs/player_prefs.h"
#include "platform/render/render_system.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

namespace {
RenderSystem* Renderer() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<RenderSystem>() : nullptr;
}
}  // namespace

void Antialiasing_Setting::Start() {
  if (PlayerPrefs::HasKey(kAntialiasing)) {
    Show(PlayerPrefs::GetInt(kAntialiasing, 0));
  } else {
    RenderSystem* render = Renderer();
    Show(render && render->hasGL() ? render->multisampling() : 0);
  }
}

void Antialiasing_Setting::OnAntialiasingChanged(int samples) {
  if (std::find(kSamples.begin(), kSamples.end(), samples) == kSamples.end()) return;
  PlayerPrefs::SetInt(kAntialiasing, samples);
  PlayerPrefs::Save();
  if (RenderSystem* render = Renderer()) render->SetMultisampling(samples);
  Show(samples);
}

void Antialiasing_Setting::Show(int samples) {
  // Snaps a count without a button to one that has it: 1 becomes 2, and 3 or 8 becomes 4, so some
  // mark matches.
  shown_ = samples <= 0 ? 0 : samples <= 2 ? 2 : 4;
  for (size_t i = 0; i < Marks.size(); ++i)
    if (Marks[i]) Marks[i]->SetActive(kSamples[i] == shown_);
}

}  // namespace game
