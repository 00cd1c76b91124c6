// InputField: a one-line text box. A click focuses it (one field has the focus at a time; a click
// on another field moves it); while focused it takes the text typed that frame (Input::inputString),
// Backspace removes the last character, Tab moves the focus to `next`, Return fires onSubmit.
// A password field shows one '*' per character; its text is never shown or logged. characterLimit
// caps the length in characters (UTF-8 code points).
#pragma once

#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace qf {

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  Ref<Text> placeholder;   // shown while the field is empty
  Ref<InputField> next;    // Tab moves here
  bool password = false;
  int characterLimit = 64;
  UiEvent<> onSubmit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& utf8);
  bool isFocused() const { return focused_ == this; }
  void Focus();
  static void ClearFocus();

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

  // Builds a field in the house style: a light box with a text and a placeholder.
  static InputField* Create(const std::string& name, Transform* parent, const std::string& placeholderText,
                            int fontSize = 30);

 private:
  void Refresh();
  static inline InputField* focused_ = nullptr;
  std::string text_;
};

}  // namespace qf
