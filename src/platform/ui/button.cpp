/*
 * Turns pointer events into the button's three UiEvents.
 */
#include "platform/ui/button.h"

namespace qf {

void Button::Press() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  AddPresser(e.pointerId);
  onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData& e) {
  // Interactable is not tested here, so a press already registered still gets its up after the
  // button is switched off.
  if (RemovePresser(e.pointerId)) onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace qf
