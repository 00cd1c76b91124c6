#include "scenes/store_scene.h"

#include "flow/loading_manager.h"
#include "flow/show_coins.h"
#include "scenes/main_menu_scene.h"
#include "settings/settings_builder.h"
#include "settings/settings_canvas.h"

namespace game {
using namespace qf;

void BuildStoreScene() {
  scene_kit::CreateSceneCamera(LevelType::Level_Type::Store, Music_Manager::Scene_Type::Menu);

  Canvas* canvas = UiFactory::CreateCanvas("StoreCanvas", 0);
  Transform* root = canvas->transform();
  scene_kit::CreateBackdrop(root, false);
  RectTransform* header = UiFactory::CreatePanel("Header", root, UiTheme::Panel(), 0, false);
  header->anchorMin = {0, 1};
  header->anchorMax = {1, 1};
  header->pivot = {0.5f, 1};
  header->sizeDelta = {0, 112};
  header->anchoredPosition = {0, 0};
  Button* back = scene_kit::CreateTextButton("Back", root, 8, UiTheme::Secondary());
  back->rectTransform()->Place({0, 1}, {28, -18}, {190, 76}, {0, 1});
  scene_kit::CreateCoinCounter(root);

  RectTransform* card = UiFactory::CreatePanel("WalletCard", root, UiTheme::PanelLight());
  card->Place({0.5f, 0.5f}, {0, -40}, {560, 320});
  Image* coin = UiFactory::CreateImage("Coin", card->transform(), UiFactory::CircleSprite(128), UiTheme::Gold());
  coin->rectTransform()->Place({0.5f, 1}, {0, -36}, {120, 120}, {0.5f, 1});
  Image* rim = UiFactory::CreateImage("CoinRim", coin->transform(), UiFactory::CircleSprite(128), Color::Hex(0xE9A91F));
  rim->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {82, 82});
  Text* caption = scene_kit::CreateLabel("Caption", card->transform(), 205, 30, UiTheme::TextMuted(), TextAnchor::MiddleCenter, true);
  caption->rectTransform()->Place({0.5f, 0}, {0, 100}, {480, 40}, {0.5f, 0});
  Text* amount = UiFactory::CreateText("Amount", card->transform(), "0", 56, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  amount->rectTransform()->Place({0.5f, 0}, {0, 30}, {480, 70}, {0.5f, 0});
  amount->shadow = true;
  ShowCoins* show = card->gameObject()->AddComponent<ShowCoins>();
  show->TCredits = amount;

  Button* settingsButton = scene_kit::CreateTextButton("Settings", root, 3, UiTheme::Secondary());
  settingsButton->rectTransform()->Place({1, 1}, {-300, -18}, {230, 76}, {1, 1});
  Text* title = scene_kit::CreateLabel("Title", root, 2, 48, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  scene_kit::FitBetween(title->rectTransform(), back->rectTransform(), settingsButton->rectTransform(), -20, 72);
  title->shadow = true;
  GameObject* settingsRoot = BuildSettingsCanvas();
  Ref<SettingsCanvas> settings = settingsRoot ? settingsRoot->GetComponent<SettingsCanvas>() : nullptr;
  settingsButton->onClick.AddListener([settings] { if (settings) settings->OpenSettings(); });

  back->onClick.AddListener([] {
    if (Loading_Manager* loader = Loading_Manager::Instance()) loader->Load_Level(1, 0.1f, false, false);
  });
}

}  // namespace game
