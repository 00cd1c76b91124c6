// The back key (Escape, the phone's back button) under one rule on every screen: the popup
// opened last closes first; with none open the screen's own back action runs (pause in a
// course, the quit dialog in the menu, the menu from the store). A popup takes part by carrying
// a Back_Closable; the scene's Back_Key notices when each one opens and answers the key.
#pragma once

#include <functional>

#include "platform/core/core.h"

namespace game {

class Back_Closable : public qf::Component {
 public:
  std::function<bool()> IsOpen;  // default: its object is active in the scene
  std::function<void()> OnBack;  // default: hide its object

  bool Open() const;
  void Back();

 private:
  friend class Back_Key;
  long long openedAt_ = 0;
  bool wasOpen_ = false;
};

class Back_Key : public qf::Component {
 public:
  std::function<void()> RootAction;  // the screen's own back step, when no popup is open

  void Update() override;
  // One back press: closes the topmost open popup, else runs RootAction. False when nothing
  // took it.
  bool Press();
  Back_Closable* Topmost();

  // Puts a Back_Closable on `popup` (see the defaults above) and returns it.
  static Back_Closable* Make(qf::GameObject* popup, std::function<void()> onBack = {}, std::function<bool()> isOpen = {});

 private:
  void Track();
  long long stamp_ = 0;
};

}  // namespace game
