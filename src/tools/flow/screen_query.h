// ScreenQuery: the interface as a person sees it, read from the last layout. Visible texts (drawn,
// not faded out, on screen) with their boxes; elements found by shown text, pattern or object
// name; and whether a finger put on an element's place would reach it or something covering it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui_geometry.h"
#include "tools/flow/flow_file.h"

namespace qf {
class PointerHandler;
class UiSystem;
}  // namespace qf

namespace game {

struct ScreenElement {
  qf::GameObject* object = nullptr;  // the text's object, or the object named by id
  std::string text;                  // the shown text (empty for an id without one)
  qf::Rect box;                      // screen pixels, origin bottom-left, clipped to the screen
  int order = 0;                     // drawing order: higher is on top
  qf::Vector2 Center() const { return {box.x + box.width * 0.5f, box.y + box.height * 0.5f}; }
};

class ScreenQuery {
 public:
  explicit ScreenQuery(qf::Engine& engine);

  // Every visible text, in reading order (top to bottom, then left to right).
  std::vector<ScreenElement> VisibleTexts() const;
  // Elements a target names, in reading order (Point targets give none).
  std::vector<ScreenElement> Find(const FlowTarget& target) const;
  // The texts of VisibleTexts() quoted and joined, for failure messages.
  std::string DescribeVisible() const;

  // A finger at `point` lands on the element's own control: the nearest pointer handler above
  // the topmost graphic there is the element's, and it takes presses (an interactable
  // selectable, or any other handler). False with what is hit instead in `covered`.
  bool Reachable(const ScreenElement& e, qf::Vector2 point, std::string* covered) const;
  // The name of what takes a press at a point ("nothing" when no interface graphic does).
  std::string HitName(qf::Vector2 point) const;

  // A flow's "x%,y%" point (fractions from the top-left) in screen pixels.
  static qf::Vector2 ToScreen(qf::Vector2 fractionFromTopLeft);
  // Rich-text tags removed, line breaks as spaces, outer spaces trimmed.
  static std::string Shown(const std::string& text);

 private:
  qf::UiSystem* ui_;
};

}  // namespace game
