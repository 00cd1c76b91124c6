/*
 * Turns live touches and key presses into the text lines of a flow. Each frame `OnFrameBegin` adds
 * to one clock, follows the fingers that are down and, when one lifts, picks tap, long press or
 * swipe from its travel and hold time. `TargetAt` names what was hit while the finger lands, and
 * `Add` puts a wait in front of the step where there was a pause. The lines stay in memory, and
 * `Write` puts the whole list out again after each action.
 */
#include "tools/flow/flow_recorder.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tools/flow/screen_query.h"

namespace game {
using namespace qf;

namespace {

constexpr float kTapTravel = 12.0f;   // pixels a tap may wander
constexpr float kLongPress = 0.6f;    // seconds held still that make a long press
constexpr float kMinWait = 0.05f;     // shorter pauses are not written

// Only the quote and the backslash are escaped, so `say "hi"` becomes `"say \"hi\""`.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Input counts y from the bottom and flows count it from the top, hence the flip: on a 1000 by 500
// screen the point (250, 125) becomes "25.00%,75.00%". The size is held to at least 1 so that a
// zero-sized screen cannot divide by zero.
std::string Percent(Vector2 p) {
  float x = p.x / std::max(1, Screen::width()) * 100.0f;
  float y = (1.0f - p.y / std::max(1, Screen::height())) * 100.0f;
  char b[48];
  std::snprintf(b, sizeof b, "\"%.2f%%,%.2f%%\"", std::clamp(x, 0.0f, 100.0f), std::clamp(y, 0.0f, 100.0f));
  return b;
}

// Three decimals at most, without trailing zeros: 0.25 gives "0.25" and 2 gives "2". The "%.3f"
// format always writes a point, which stops the stripping, so 100 keeps its own zeros.
std::string Number(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  std::string s = b;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

struct NamedKey {
  KeyCode key;
  const char* name;
};
// Escape is absent because `OnFrameBegin` writes it as `back`.
constexpr NamedKey kKeys[] = {{KeyCode::Space, "Space"},   {KeyCode::Backspace, "Backspace"}, {KeyCode::Return, "Return"},
                              {KeyCode::Tab, "Tab"},       {KeyCode::LeftArrow, "Left"},      {KeyCode::RightArrow, "Right"},
                              {KeyCode::UpArrow, "Up"},    {KeyCode::DownArrow, "Down"},      {KeyCode::F1, "F1"},
                              {KeyCode::F2, "F2"},         {KeyCode::F3, "F3"},               {KeyCode::F4, "F4"},
                              {KeyCode::F5, "F5"},         {KeyCode::F6, "F6"},               {KeyCode::F7, "F7"},
                              {KeyCode::F8, "F8"},         {KeyCode::F9, "F9"},               {KeyCode::F10, "F10"},
                              {KeyCode::F11, "F11"},       {KeyCode::F12, "F12"}};

}  // namespace

FlowRecorder::FlowRecorder(Engine& engine, std::string path) : engine_(engine), path_(std::move(path)) { Write(); }

// Prefers a target that survives a change of layout: the control's text, then its object name, and
// the bare point last. Press handlers are looked up before click handlers.
std::string FlowRecorder::TargetAt(Vector2 p) const {
  auto* ui = engine_.GetSystem<UiSystem>();
  GameObject* hit = ui ? ui->Raycast(p) : nullptr;
  PointerHandler* h = hit ? FindPointerHandler(hit, kPointerDown) : nullptr;
  if (!h && hit) h = FindPointerHandler(hit, kPointerClick);
  if (!h) return "{point: " + Percent(p) + "}";
  GameObject* control = h->gameObject();
  ScreenQuery screen(engine_);
  // The control's own text, when it shows one.
  for (const ScreenElement& e : screen.VisibleTexts()) {
    bool mine = false;
    // A text belongs to the control when the control is the text's own object or one of its
    // ancestors.
    for (Transform* t = e.object->transform(); t && !mine; t = t->parent()) mine = t->gameObject() == control;
    if (!mine) continue;
    FlowTarget same;
    same.kind = FlowTarget::Kind::Text;
    same.value = e.text;
    std::vector<ScreenElement> all = screen.Find(same);
    if (all.size() == 1) return Quote(e.text);
    // The index is the position in what `Find` returns, counted from 0, and the runner picks from
    // the same kind of list when it replays the tap.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].object == e.object) return "{text: " + Quote(e.text) + ", index: " + std::to_string(i) + "}";
  }
  // Else its name, when nothing else on screen has that name.
  FlowTarget byName;
  byName.kind = FlowTarget::Kind::Id;
  byName.value = control->name();
  std::vector<ScreenElement> named = screen.Find(byName);
  if (named.size() == 1) return "{id: " + Quote(control->name()) + "}";
  for (size_t i = 0; i < named.size(); ++i)
    if (named[i].object == control) return "{id: " + Quote(control->name()) + ", index: " + std::to_string(i) + "}";
  return "{point: " + Percent(p) + "}";
}

// `at` is when the action began, while `lastActionEnd_` takes the present time, when it ended. A
// hold is therefore not counted again as a pause: a press from 3.0 to 3.8 s followed by a tap at
// 5.0 s gives a wait of 1.2. Fingers that overlap make the gap negative, and no wait is written.
void FlowRecorder::Add(float at, const std::string& step) {
  float gap = at - lastActionEnd_;
  if (gap >= kMinWait) lines_.push_back("- wait: " + Number(gap));
  lines_.push_back(step);
  lastActionEnd_ = elapsed_;
  Write();
}

void FlowRecorder::OnFrameBegin() {
  elapsed_ += Time::unscaledDeltaTime();
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      Press p;
      p.start = p.last = t.position;
      p.at = elapsed_;
      // The target is worked out now because the press itself may change the screen before the
      // finger lifts.
      p.target = TargetAt(t.position);
      presses_[t.fingerId] = p;
      continue;
    }
    auto it = presses_.find(t.fingerId);
    if (it == presses_.end()) continue;
    Press& p = it->second;
    // The farthest distance from the start counts, not the final one, so a finger that wanders off
    // and comes back is still a swipe.
    p.travel = std::max(p.travel, glm::length(t.position - p.start));
    p.last = t.position;
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
    float held = elapsed_ - p.at;
    if (p.travel <= kTapTravel) {
      if (held >= kLongPress) {
        // A map loses its closing brace and gains the duration: `{id: "Ball"}` held for 0.75 s
        // becomes `{id: "Ball", duration: 750}`. A plain quoted text is first wrapped in a map.
        std::string target = p.target;
        // longPress takes its hold time inside the target map.
        if (target.front() == '{') target = target.substr(0, target.size() - 1) + ", duration: " + Number(held * 1000.0f) + "}";
        else target = "{text: " + target + ", duration: " + Number(held * 1000.0f) + "}";
        Add(p.at, "- longPress: " + target);
      } else {
        Add(p.at, "- tapOn: " + p.target);
      }
    } else {
      Add(p.at, "- swipe: {start: " + Percent(p.start) + ", end: " + Percent(p.last) +
                    ", duration: " + Number(std::max(1.0f, held * 1000.0f)) + "}");
    }
    presses_.erase(it);
  }
  if (Input::GetKeyDown(KeyCode::Escape)) Add(elapsed_, "- back");
  for (const NamedKey& k : kKeys)
    if (Input::GetKeyDown(k.key)) Add(elapsed_, std::string("- key: ") + k.name);
}

bool FlowRecorder::Write() {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  if (out) {
    out << "# Recorded with quillfen --record-flow; replay with quillfen --headless --flow FILE.\n";
    for (const std::string& l : lines_) out << l << "\n";
    // With nothing recorded yet, a wait of zero keeps the step list from being empty.
    if (lines_.empty()) out << "- wait: 0\n";
  }
  if (!out) {
    Debug::LogError("could not write the recorded flow " + path_);
    return false;
  }
  return true;
}

}  // namespace game
