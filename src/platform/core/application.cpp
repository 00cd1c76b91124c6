/*
 * Holds process-wide flags and the screen size in one static AppState that the static methods read
 * and write without any locking. Quit only records the request and its code; whoever runs the main
 * loop has to poll quitRequested.
 */
#include "platform/core/application.h"

#include <cstdlib>

namespace qf {
namespace {
struct AppState {
  bool quit = false;
  int exitCode = 0;
  bool headless = false;
  bool graphics = false;
  int width = 1280;
  int height = 720;
  int sleepTimeout = Screen::kSystemSetting;
};
AppState& S() {
  static AppState s;
  return s;
}
}  // namespace

void Application::Quit(int exitCode) {
  S().quit = true;
  S().exitCode = exitCode;
}
bool Application::quitRequested() { return S().quit; }
int Application::exitCode() { return S().exitCode; }
void Application::ResetQuit() {
  S().quit = false;
  S().exitCode = 0;
}
bool Application::hasGraphics() { return S().graphics; }
void Application::SetGraphics(bool g) { S().graphics = g; }
bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool h) { S().headless = h; }
std::string Application::version() { return QF_VERSION; }
std::string Application::assetDir() {
  // A variable that is set but empty counts as unset, so the built-in folder is used.
  if (const char* e = std::getenv("QUILLFEN_ASSET_DIR"); e && *e) return e;
  return QF_ASSET_DIR;
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int w, int h) {
  // Sizes below 1 become 1, so SetSize(0, 720) stores 1x720 and a division by width or height
  // never meets zero.
  S().width = w > 0 ? w : 1;
  S().height = h > 0 ? h : 1;
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { S().sleepTimeout = v; }

}  // namespace qf
