#include "services/global_share.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/data_dir.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "platform/services/system_opener.h"

namespace game {
using namespace qf;

namespace {
// The capture comes top row first (as a PNG stores it); a sprite's texture wants the bottom row first.
std::vector<uint8_t> BottomRowFirst(std::vector<uint8_t> rgba, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (h - 1 - y) * row);
  return rgba;
}
}  // namespace

void GlobalShare::PrepareScreenshot() {
  if (ImObjFB) ImObjFB->SetActive(false);
  if (FbLogin2) FbLogin2->SetActive(false);
  StartCoroutine(Capture());
}

Routine GlobalShare::Capture() {
  // The frame without the buttons is drawn at the end of this frame and presented after it;
  // the renderer keeps the last presented frame, so read it on the next one. A headless run
  // draws only the frames asked for.
  if (RenderSystem* r = Engine::Current().GetSystem<RenderSystem>()) r->RequestDraw();
  co_await EndOfFrame();
  co_await NextFrame();
  RenderSystem* render = Engine::Current().GetSystem<RenderSystem>();
  std::string error;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!render || !render->ReadPixels(&rgba, &w, &h, &error)) {
    Debug::LogWarning("share: cannot capture the screen: " + (render ? error : std::string("no renderer")));
    co_return;
  }
  co_await WaitForSeconds(0.02f);
  pixels = rgba;
  width = w;
  height = h;
  screenTexture = Sprite::FromRGBA(w, h, BottomRowFirst(std::move(rgba), w, h), {0, 0, 0, 0}, 1.0f, "ScreenCapture");
  if (Im) Im->sprite = screenTexture;
  if (ImObj) ImObj->SetActive(true);
}

void GlobalShare::Share_Screenshot() {
  if (pixels.empty()) {
    Debug::LogWarning("share: no screenshot prepared");
    return;
  }
  std::error_code ec;
  std::string path = std::filesystem::absolute(DataDir::File(kShareFileName), ec).string();
  std::string error;
  if (!WritePng(path, width, height, pixels.data(), &error)) {
    Debug::LogWarning("share: cannot save " + path + ": " + error);
    return;
  }
  savedPath = path;
  Invoke(&GlobalShare::OpenSharedFile, 0.2f);
}

void GlobalShare::OpenSharedFile() {
  if (!savedPath.empty()) SystemOpener::Open(savedPath);
}

}  // namespace game
