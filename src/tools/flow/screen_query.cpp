/*
 * Answers what is on screen by walking the graphics the UI system has drawn and by casting rays at
 * points. VisibleTexts filters and sorts the drawn texts, and Find matches text and pattern
 * targets against that list, while an id target climbs from each drawn graphic to an ancestor of
 * that name. Reachable compares the handler that would take a press at a point with the element's
 * own. All of this goes through ui_, fetched once in the constructor; without a UI system the
 * lists are empty and nothing is hit.
 */
#include "tools/flow/screen_query.h"

#include <algorithm>
#include <regex>

#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace game {
using namespace qf;

namespace {

constexpr float kMinAlpha = 0.05f;

Rect ScreenRect() { return Rect::MinMax(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); }

bool ReadingOrder(const ScreenElement& a, const ScreenElement& b) {
  float ay = a.box.yMax(), by = b.box.yMax();
  // Tops up to 4 pixels apart count as one row: 500 and 497 are ordered by x, 500 and 495 by
  // height.
  if (std::fabs(ay - by) > 4.0f) return ay > by;  // higher on screen first (origin bottom-left)
  return a.box.x < b.box.x;
}

// An object counts as under itself; a null child is under nothing.
bool IsUnder(GameObject* child, GameObject* ancestor) {
  for (Transform* t = child ? child->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

// A click handler counts only when no handler for finger down is found.
PointerHandler* PressHandler(GameObject* go) {
  if (PointerHandler* h = FindPointerHandler(go, kPointerDown)) return h;
  return FindPointerHandler(go, kPointerClick);
}

// Gives the name with at most two parents, enough to tell like-named objects apart: Label in
// Button in Panel in Canvas becomes "Panel/Button/Label".
std::string PathOf(GameObject* go) {
  std::string p = go ? go->name() : "nothing";
  int depth = 0;
  for (Transform* t = go ? go->transform()->parent() : nullptr; t && depth < 2; t = t->parent(), ++depth)
    p = t->gameObject()->name() + "/" + p;
  return p;
}

}  // namespace

ScreenQuery::ScreenQuery(Engine& engine) : ui_(engine.GetSystem<UiSystem>()) {}

std::string ScreenQuery::Shown(const std::string& text) {
  static const std::regex tags("</?(color|b|i|size)(=[^>]*)?>");
  std::string s = std::regex_replace(text, tags, "");
  // Each break becomes its own space and inner runs are kept, so "A\r\nB" shows two spaces between
  // the letters and a flow must match both.
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

Vector2 ScreenQuery::ToScreen(Vector2 f) {
  // Flow points count down from the top and screen pixels up from the bottom: y 0.25 on a screen
  // 800 high gives 600.
  return {f.x * static_cast<float>(Screen::width()), (1.0f - f.y) * static_cast<float>(Screen::height())};
}

std::vector<ScreenElement> ScreenQuery::VisibleTexts() const {
  std::vector<ScreenElement> out;
  if (!ui_) return out;
  int order = 0;
  for (const UiSystem::DrawnGraphic& d : ui_->DrawnGraphics()) {
    // Counted before the filters, so the number is the place among all drawn graphics and compares
    // with the orders Find gives for ids.
    ++order;
    auto* text = dynamic_cast<Text*>(d.graphic);
    if (!text || d.graphic->FinalColor(d.alpha).a < kMinAlpha) continue;
    Rect box = d.screen.Intersect(ScreenRect());
    if (box.width < 1.0f || box.height < 1.0f) continue;
    std::string shown = Shown(text->text);
    if (shown.empty()) continue;
    out.push_back({text->gameObject(), shown, box, order});
  }
  std::stable_sort(out.begin(), out.end(), ReadingOrder);
  return out;
}

std::vector<ScreenElement> ScreenQuery::Find(const FlowTarget& target) const {
  std::vector<ScreenElement> out;
  if (!ui_) return out;
  switch (target.kind) {
    case FlowTarget::Kind::Text:
    case FlowTarget::Kind::Regex:
      // regex_match needs the whole text to fit: the pattern "Par" does not find "Par 3", "Par.*"
      // does.
      for (ScreenElement& e : VisibleTexts())
        if (target.kind == FlowTarget::Kind::Text ? e.text == target.value : std::regex_match(e.text, target.pattern))
          out.push_back(std::move(e));
      break;
    case FlowTarget::Kind::Id: {
      // The named object is visible when something of it is drawn: its box is what it draws.
      std::vector<UiSystem::DrawnGraphic> drawn = ui_->DrawnGraphics();
      std::vector<ScreenElement> found;
      int order = 0;
      for (const UiSystem::DrawnGraphic& d : drawn) {
        ++order;
        if (d.graphic->FinalColor(d.alpha).a < kMinAlpha) continue;
        // The climb stops at the nearest ancestor with the name, so of two nested objects sharing
        // it a graphic counts for the inner one.
        for (Transform* t = d.graphic->transform(); t; t = t->parent()) {
          GameObject* go = t->gameObject();
          if (go->name() != target.value) continue;
          auto it = std::find_if(found.begin(), found.end(), [go](const ScreenElement& e) { return e.object == go; });
          if (it == found.end()) {
            ScreenElement e;
            e.object = go;
            // With a RectTransform the box is the object's full rectangle, even if just a small
            // child is drawn; min and max keep it upright when the corners are mirrored. Otherwise
            // the first graphic drawn under it gives the box.
            if (auto* rt = go->GetComponent<RectTransform>()) {
              auto k = rt->GetWorldCorners();
              e.box = Rect::MinMax(std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y), std::max(k[0].x, k[2].x), std::max(k[0].y, k[2].y));
            } else {
              e.box = d.screen;
            }
            e.box = e.box.Intersect(ScreenRect());
            if (auto* txt = go->GetComponentInChildren<Text>()) e.text = Shown(txt->text);
            e.order = order;
            found.push_back(e);
          } else {
            // A later graphic of the same object lifts its order, which ends as that of its
            // topmost part.
            it->order = order;
          }
          break;
        }
      }
      for (ScreenElement& e : found)
        if (e.box.width >= 1.0f && e.box.height >= 1.0f) out.push_back(e);
      std::stable_sort(out.begin(), out.end(), ReadingOrder);
      break;
    }
    case FlowTarget::Kind::Point:
    case FlowTarget::Kind::None: break;
  }
  return out;
}

std::string ScreenQuery::DescribeVisible() const {
  std::vector<ScreenElement> texts = VisibleTexts();
  if (texts.empty()) return "(no text on screen)";
  std::string out;
  std::vector<std::string> seen;
  for (const ScreenElement& e : texts) {
    if (std::find(seen.begin(), seen.end(), e.text) != seen.end()) continue;
    seen.push_back(e.text);
    out += (out.empty() ? "\"" : ", \"") + e.text + "\"";
  }
  return out;
}

std::string ScreenQuery::HitName(Vector2 point) const {
  GameObject* hit = ui_ ? ui_->Raycast(point) : nullptr;
  return hit ? PathOf(hit) : "nothing";
}

bool ScreenQuery::Reachable(const ScreenElement& e, Vector2 point, std::string* covered) const {
  GameObject* hit = ui_ ? ui_->Raycast(point) : nullptr;
  PointerHandler* mine = PressHandler(e.object);
  PointerHandler* there = hit ? PressHandler(hit) : nullptr;
  if (!mine) {
    if (covered) *covered = "it takes no taps (nothing under it reacts to a finger)";
    return false;
  }
  // A different handler is accepted when it sits inside the element, as when an id names a
  // clickable panel and the finger lands on a button within it.
  if (there != mine && !(hit && IsUnder(hit, e.object) && there && IsUnder(there->gameObject(), e.object))) {
    if (covered) *covered = "it is covered by " + PathOf(hit);
    return false;
  }
  if (auto* sel = dynamic_cast<Selectable*>(mine); sel && !sel->IsInteractable()) {
    if (covered) *covered = "it is not interactable now";
    return false;
  }
  return true;
}

}  // namespace game
