// Process-wide facts and requests: quitting, headless mode, version, and the screen size the
// window reports (1280x720 until a window says otherwise).
#pragma once

#include <string>

namespace qf {

class Application {
 public:
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
  static void ResetQuit();
  // True while a GL context is current on the main thread (set by the renderer).
  static bool hasGraphics();
  static void SetGraphics(bool hasGraphics);
  static bool isHeadless();
  static void SetHeadless(bool headless);
  static std::string version();
  // The source asset folder (overridable with QUILLFEN_ASSET_DIR).
  static std::string assetDir();
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);
  // Screen-sleep setting: kNeverSleep keeps the display on.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
};

}  // namespace qf
