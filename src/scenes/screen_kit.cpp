/*
 * Makes the translated texts, labels, buttons and button shine used by the course's screens. The
 * builders place what they create and return it, leaving the caller to wire it up.
 */
#include "scenes/screen_kit.h"

#include "flow/shine_script.h"
#include "flow/ui_manager.h"
#include "localization/dynamic_translation.h"
#include "platform/core/core.h"

namespace game::screen_kit {
using namespace qf;

// An empty translation counts as missing, so `english` must be non-null: it becomes the returned
// string.
std::string Tx(int index, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(index);
  return t.empty() ? english : t;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box, bool bold) {
  Text* t = UiFactory::CreateText(name, parent, text, size, color, TextAnchor::MiddleCenter, bold);
  t->rectTransform()->Place(anchor, pos, box);
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 12;
  t->resizeTextMaxSize = size;
  return t;
}

Button* TextButton(const std::string& name, Transform* parent, const std::string& label, Color color, Vector2 anchor, Vector2 pos,
                   Vector2 size, int fontSize) {
  Button* b = UiFactory::CreateButton(name, parent, label, color);
  b->GetComponent<RectTransform>()->Place(anchor, pos, size);
  if (Text* t = b->GetComponentInChildren<Text>()) {
    // The requested size is both the normal size and the best-fit maximum, replacing the factory's
    // choice.
    t->fontSize = fontSize;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = fontSize;
    t->shadow = true;
  }
  b->pressedScale = 0.93f;
  return b;
}

void Bind(Button* b, UI_Manager* um, void (UI_Manager::*fn)()) {
  // The weak reference turns a click into nothing once the level manager is destroyed.
  b->onClick.AddListener([ref = Ref<UI_Manager>(um), fn] {
    if (ref) (ref.get()->*fn)();
  });
}

ShineScript* AddShine(Button* b, float alpha) {
  // The width and height are read from sizeDelta, so the button needs a fixed size before this is
  // called.
  RectTransform* rt = b->GetComponent<RectTransform>();
  RectTransform* clip = UiFactory::CreateRect("ShineMask", rt->transform());
  clip->Stretch(10, 4, 10, 4);
  clip->gameObject()->AddComponent<RectMask2D>();
  // All three share the centre anchor, so the script's anchored positions compare like for like.
  const float reach = rt->sizeDelta.x * 0.5f + 30.0f;
  // The end marks lie 30 beyond the button's edges. For a width of 300 they are at -180 and 180,
  // so the streak rests outside the mask, which ends at 140.
  RectTransform* left = UiFactory::CreateRect("ShineLeft", clip->transform());
  left->Place({0.5f, 0.5f}, {-reach, 0}, {1, 1});
  RectTransform* right = UiFactory::CreateRect("ShineRight", clip->transform());
  right->Place({0.5f, 0.5f}, {reach, 0}, {1, 1});
  Image* shine = UiFactory::CreateImage("Shine", clip->transform(), UiFactory::RoundedSprite(8), Color(1, 1, 1, alpha));
  shine->rectTransform()->Place({0.5f, 0.5f}, {-reach, 0}, {26, rt->sizeDelta.y - 10});
  shine->transform()->localRotation = Quat::Euler(0, 0, -18);
  shine->raycastTarget = false;
  ShineScript* s = b->gameObject()->AddComponent<ShineScript>();
  s->PosLeft = left;
  s->PosRight = right;
  s->ImShine = shine->rectTransform();
  return s;
}

}  // namespace game::screen_kit
