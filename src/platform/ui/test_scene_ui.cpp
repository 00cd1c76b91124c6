/*
 * Builds a small demonstration screen: one canvas, a panel holding the text lines, slider and
 * buttons, and a status line directly on the canvas. UiFactory makes each object, and the code
 * then places it and adjusts its fields. The listeners write straight into Text::text, which Text
 * picks up through its layout key at the next refresh. They hold Ref handles and do nothing once
 * the label is gone. The caller receives the canvas, under which everything else hangs.
 */
#include "platform/ui/test_scene_ui.h"

#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace qf {

Canvas* BuildTestSceneUi() {
  Canvas* canvas = UiFactory::CreateCanvas("TestCanvas", 10);
  Transform* root = canvas->transform();

  RectTransform* panel = UiFactory::CreatePanel("TestPanel", root);
  panel->Place({0, 0}, {36, 36}, {560, 372});
  Transform* p = panel->transform();

  Text* title = UiFactory::CreateText("Title", p, "Quillfen Rally", UiTheme::kTitleSize, UiTheme::Gold(),
                                      TextAnchor::MiddleLeft, true);
  title->rectTransform()->Place({0, 1}, {32, -22}, {496, 52}, {0, 1});
  title->shadow = true;

  Text* en = UiFactory::CreateText("EnglishLine", p, "Putt the ball into the <color=#FFC83D>cup</color>!",
                                   UiTheme::kBodySize, UiTheme::TextLight(), TextAnchor::MiddleLeft);
  en->rectTransform()->Place({0, 1}, {32, -80}, {496, 40}, {0, 1});
  Text* ru = UiFactory::CreateText("RussianLine", p, "Загони мяч в лунку — съешь ещё этих булок!",
                                   UiTheme::kBodySize, UiTheme::TextMuted(), TextAnchor::MiddleLeft);
  ru->rectTransform()->Place({0, 1}, {32, -124}, {496, 40}, {0, 1});
  // Picks the largest size from 16 to the body size at which the line fits its 496 by 40 rect
  // without breaking a word.
  ru->resizeTextForBestFit = true;
  ru->resizeTextMinSize = 16;
  ru->resizeTextMaxSize = UiTheme::kBodySize;

  Text* label = UiFactory::CreateText("PowerLabel", p, "Power", 24, UiTheme::TextMuted(), TextAnchor::MiddleLeft, true);
  label->rectTransform()->Place({0, 1}, {32, -184}, {110, 44}, {0, 1});
  Slider* slider = UiFactory::CreateSlider("PowerSlider", p, UiTheme::Accent());
  slider->rectTransform()->Place({0, 1}, {142, -184}, {300, 44}, {0, 1});
  Text* value = UiFactory::CreateText("PowerValue", p, "50%", 24, UiTheme::TextLight(), TextAnchor::MiddleRight, true);
  value->rectTransform()->Place({1, 1}, {-32, -184}, {80, 44}, {1, 1});
  // Matches the "50%" the label starts with; the listener is added only afterwards and so does not
  // run for it.
  slider->SetValueWithoutNotify(0.5f);
  Ref<Text> valueRef = value;
  slider->onValueChanged.AddListener([valueRef](float v) {
    if (!valueRef) return;
    char buf[16];
    // Adding 0.5 before the cast rounds to the nearest percent for values from 0 up: 0.375 gives
    // 38, not 37.
    std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(v * 100.0f + 0.5f));
    valueRef->text = buf;
  });

  Button* play = UiFactory::CreateButton("PlayButton", p, "Play", UiTheme::Accent());
  play->rectTransform()->Place({0, 0}, {32, 32}, {236, 76}, {0, 0});
  Button* settings = UiFactory::CreateButton("SettingsButton", p, "Настройки", UiTheme::Secondary());
  settings->rectTransform()->Place({1, 0}, {-32, 32}, {236, 76}, {1, 0});

  Text* status = UiFactory::CreateText("Status", root, "", 22, UiTheme::TextLight(), TextAnchor::LowerLeft);
  status->rectTransform()->Place({0, 0}, {40, 420}, {560, 30}, {0, 0});
  status->outline = true;
  Ref<Text> statusRef = status;
  // The report lambda is copied into both button listeners, so the count sits behind a shared
  // pointer to stay common to them. Play followed by Settings shows "Settings pressed (2)".
  auto counter = std::make_shared<int>(0);
  auto report = [statusRef, counter](const char* what) {
    if (!statusRef) return;
    ++*counter;
    statusRef->text = std::string(what) + " pressed (" + std::to_string(*counter) + ")";
  };
  play->onClick.AddListener([report] { report("Play"); });
  settings->onClick.AddListener([report] { report("Settings"); });
  return canvas;
}

}  // namespace qf
