/*
 * Edits a line of UTF-8 text from the frame's keyboard input and mirrors it into a text and a
 * placeholder component. A single static pointer says which field has the focus, so moving it
 * means redrawing both the old and the new holder. Text from code and from typing passes through
 * SetText, which filters and trims it; Refresh then rebuilds what is shown.
 */
#include "platform/ui/input_field.h"

#include "platform/input/input.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_theme.h"

namespace qf {
namespace {

// Counts the bytes that are not UTF-8 continuations, which is one for each character.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xc0) != 0x80) ++n;
  return n;
}

// Drops bytes from the end until a lead byte has gone: 61 D0 96 becomes 61, never half a
// character.
void PopCodePoint(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xc0) != 0x80) return;
  }
}

}  // namespace

void InputField::SetText(const std::string& utf8) {
  text_.clear();
  // Control characters never enter a one-line field.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) text_ += c;
  while (CodePoints(text_) > static_cast<size_t>(characterLimit)) PopCodePoint(text_);
  Refresh();
}

void InputField::Focus() {
  InputField* old = focused_;
  // The pointer moves before either Refresh, since Refresh uses it to decide on the cursor and the
  // placeholder.
  focused_ = this;
  if (old && old != this) old->Refresh();
  Refresh();
}

void InputField::ClearFocus() {
  InputField* old = focused_;
  focused_ = nullptr;
  if (old) old->Refresh();
}

void InputField::Update() {
  Selectable::Update();
  if (!isFocused() || !IsInteractable()) return;
  std::string typed = Input::inputString();
  bool changed = false;
  if (!typed.empty()) {
    std::string before = text_;
    SetText(text_ + typed);
    // Compared because the filter or the limit may have dropped everything typed.
    changed = text_ != before;
  }
  // Runs after typing, so Backspace in the same frame removes the newest character.
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    PopCodePoint(text_);
    changed = true;
  }
  if (changed) Refresh();
  if (Input::GetKeyDown(KeyCode::Tab) && next) {
    next->Focus();
    // Having passed the focus on, this field no longer submits on a Return in the same frame.
    return;
  }
  if (Input::GetKeyDown(KeyCode::Return)) onSubmit.Invoke();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // The static pointer does not own the field, so it is cleared here and in OnDestroy before it
  // can dangle.
  if (focused_ == this) focused_ = nullptr;
}

void InputField::OnDestroy() {
  if (focused_ == this) focused_ = nullptr;
}

void InputField::OnPointerDown(PointerEventData& e) {
  if (IsInteractable()) AddPresser(e.pointerId);
}
void InputField::OnPointerUp(PointerEventData& e) { RemovePresser(e.pointerId); }
void InputField::OnPointerClick(PointerEventData& e) {
  if (IsInteractable()) Focus();
}

void InputField::Refresh() {
  if (textComponent) {
    // The cursor and the stars exist only in the shown copy; text_ keeps what was entered.
    std::string shown = password ? std::string(CodePoints(text_), '*') : text_;
    if (isFocused()) shown += "|";
    textComponent->text = shown;
  }
  if (placeholder) placeholder->gameObject()->SetActive(text_.empty() && !isFocused());
}

InputField* InputField::Create(const std::string& name, Transform* parent, const std::string& placeholderText,
                               int fontSize) {
  Image* box = UiFactory::CreateImage(name, parent, UiFactory::RoundedSprite(12), Color(0.93f, 0.95f, 0.98f, 1),
                                      Image::Type::Sliced);
  box->rectTransform()->sizeDelta = {520, 64};
  InputField* f = box->gameObject()->AddComponent<InputField>();
  f->targetGraphic = box;
  Text* hint = UiFactory::CreateText("Placeholder", box->transform(), placeholderText, fontSize,
                                     Color(0.45f, 0.5f, 0.58f, 1), TextAnchor::MiddleLeft);
  hint->rectTransform()->Stretch(18, 4, 18, 4);
  // With both texts out of hit testing, the box is the field's pointer target.
  hint->raycastTarget = false;
  Text* t = UiFactory::CreateText("Text", box->transform(), "", fontSize, Color(0.08f, 0.1f, 0.16f, 1),
                                  TextAnchor::MiddleLeft);
  t->rectTransform()->Stretch(18, 4, 18, 4);
  t->raycastTarget = false;
  f->textComponent = t;
  f->placeholder = hint;
  // Sets the first state: an empty text and a visible placeholder.
  f->Refresh();
  return f;
}

}  // namespace qf
