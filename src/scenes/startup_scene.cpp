/*
 * Builds the start-up scene and the long-lived objects that later scenes rely on.
 * BuildStartupScene sets up the camera, controls and translations, then sign-in, music, the
 * loading screen and the multiplayer objects, and last its own logo canvas with the fade that
 * leads to the main menu. The translation manager comes before the loading and matchmaking screens
 * because their labels look up texts while they are built. The two larger builders here fill the
 * public fields of a manager component with the objects they make.
 */
#include "scenes/startup_scene.h"

#include "services/local_notification_manager.h"
#include "services/reminder_texts.h"
#include "services/update_checker.h"

#include "flow/data_lock_notice.h"
#include "flow/go_to_main_menu.h"
#include "flow/instantiate_music.h"
#include "flow/loading_circle.h"
#include "flow/loading_manager.h"
#include "flow/never_sleep_script.h"
#include "flow/quit_on_escape_or_back.h"
#include "localization/pre_translated.h"
#include "localization/translation_manager.h"
#include "multiplayer/photon_ping_calculator.h"
#include "playerdata/default_controls.h"
#include "playerdata/game_services_setup.h"
#include "scenes/main_menu_scene.h"
#include "scenes/matchmaking_screen.h"
#include "services/remote_settings.h"

namespace game {
using namespace qf;

namespace {

constexpr int kTipCount = 7;  // texts 78 … 84


Image* FullScreen(const std::string& name, Transform* parent, Color color) {
  Image* im = UiFactory::CreateImage(name, parent, UiSprites::White(), color);
  im->rectTransform()->Stretch();
  return im;
}

}  // namespace

// Puts the manager and its eight language tables on one persistent object, so the pointers between
// them stay valid across scene loads. There is no check for an existing one: a second call would
// make a second object.
void CreateTranslationManager() {
  GameObject* go = GameObject::Create("Translation_Manager");
  DontDestroyOnLoad(go);
  auto* en = go->AddComponent<PreTranslated_English>();
  auto* nl = go->AddComponent<PreTranslated_Dutch>();
  auto* es = go->AddComponent<PreTranslated_Spanish>();
  auto* fr = go->AddComponent<PreTranslated_French>();
  auto* de = go->AddComponent<PreTranslated_German>();
  auto* ru = go->AddComponent<PreTranslated_Russian>();
  auto* it = go->AddComponent<PreTranslated_Italian>();
  auto* pt = go->AddComponent<PreTranslated_Portuguese>();
  Translation_Manager* tm = go->AddComponent<Translation_Manager>();
  tm->PTE = en;
  tm->PTD = nl;
  tm->PTS = es;
  tm->PTF = fr;
  tm->PTG = de;
  tm->PTR = ru;
  tm->PTI = it;
  tm->PTP = pt;
  // English until a language is matched or chosen.
  en->EnsureLoaded();
  // Must follow EnsureLoaded, since it takes the English list as it stands at this moment. The
  // other languages are attached above but not asked to load here.
  tm->TranslatedText = en->ListTextData;
}

// Sort order 100 puts this canvas above the multiplayer canvas at 90, so loading covers the
// matchmaking screens too.
Loading_Manager* CreateSceneLoader() {
  Canvas* canvas = UiFactory::CreateCanvas("LoadingCanvas", 100);
  GameObject* go = canvas->gameObject();
  Transform* root = canvas->transform();
  // The manager sits on the canvas object and not on Loading_Screen, so the screen can be hidden
  // while the manager stays active.
  Loading_Manager* lm = go->AddComponent<Loading_Manager>();

  RectTransform* screen = UiFactory::CreateRect("Loading_Screen", root);
  screen->Stretch();
  Transform* s = screen->transform();
  Image* blocker = s->gameObject()->AddComponent<Image>();
  blocker->color = Color::Clear();  // takes every touch while loading
  scene_kit::CreateBackdrop(s);
  RectTransform* logo = scene_kit::CreateLogo(s, 0.8f);
  logo->Place({0.5f, 1}, {0, -50}, logo->sizeDelta, {0.5f, 1});

  Image* spinner = UiFactory::CreateImage("Spinner", s, scene_kit::BusyRing(), UiTheme::Gold(), Image::Type::Filled);
  spinner->fillMethod = Image::FillMethod::Radial360;
  spinner->fillAmount = 0.72f;
  spinner->rectTransform()->Place({0.5f, 0.5f}, {0, 40}, {84, 84});
  spinner->gameObject()->AddComponent<LoadingCircle>()->Speed = 320.0f;

  Text* caption = scene_kit::CreateLabel("LoadingText", s, 75, 28, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  caption->rectTransform()->Place({0.5f, 0.5f}, {0, -34}, {600, 40});
  // Sets the caption again with an English fallback at hand, in case text 75 has no translation.
  caption->text = scene_kit::TextOf(75, "Please wait");
  Text* waiting = scene_kit::CreateLabel("WaitingMessage", s, 188, 28, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  // Same centre as the caption, so the two would overlap if both were shown at once; the manager
  // gets both objects to switch between.
  waiting->rectTransform()->Place({0.5f, 0.5f}, {0, -34}, {700, 40});

  Image* track = UiFactory::CreateImage("BarTrack", s, UiFactory::RoundedSprite(14), UiTheme::Track(), Image::Type::Sliced);
  track->rectTransform()->Place({0.5f, 0.5f}, {0, -92}, {720, 30});
  Image* fill = UiFactory::CreateImage("BarFill", track->transform(), UiSprites::White(), UiTheme::Accent(),
                                       Image::Type::Filled);
  // Insets of 8 inside the 720 by 30 track leave a bar of 704 by 14. It grows through fillAmount,
  // from 0 for empty to 1 for full, and not by resizing.
  fill->rectTransform()->Stretch(8, 8, 8, 8);
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.0f;

  RectTransform* card = UiFactory::CreatePanel("TipCard", s, UiTheme::Panel());
  card->Place({0.5f, 0}, {0, 34}, {940, 150}, {0.5f, 0});
  // The group gives the card, its header and the tip one shared alpha, so they can fade together.
  CanvasGroup* cardGroup = card->gameObject()->AddComponent<CanvasGroup>();
  Text* header = scene_kit::CreateLabel("TipHeader", card->transform(), 77, 26, UiTheme::Gold(), TextAnchor::MiddleLeft, true);
  header->rectTransform()->Place({0, 1}, {32, -12}, {600, 38}, {0, 1});
  RectTransform* window = UiFactory::CreateRect("TipWindow", card->transform());
  // The insets leave a window of 876 by 86 in the 940 by 150 card: 32 off both sides, and 12 and
  // 52 off the height. The larger one makes room for the header.
  window->Stretch(32, 12, 32, 52);
  // Clips the tip to the window while it slides, so that it does not run over the header or out of
  // the card.
  window->gameObject()->AddComponent<RectMask2D>();
  Text* tip = UiFactory::CreateText("T_Tips", window->transform(), "", 26, UiTheme::TextLight(), TextAnchor::MiddleLeft);
  // Anchored across the full width, so a sizeDelta of 0 in x means as wide as the window. The
  // height of 86 matches the window's, so a tip at rest fills it.
  tip->rectTransform()->anchorMin = {0, 0.5f};
  tip->rectTransform()->anchorMax = {1, 0.5f};
  tip->rectTransform()->sizeDelta = {0, 86};
  RectTransform* down = UiFactory::CreateRect("Pos_Down", window->transform());
  // The slide's lower end is out of sight: a tip of height 86 centred at -100 has its top at -57,
  // below the window's bottom edge at -43. The upper mark at 0 is the centred, fully visible
  // position.
  down->anchoredPosition = {0, -100};
  RectTransform* up = UiFactory::CreateRect("Pos_Up", window->transform());
  up->anchoredPosition = {0, 0};

  // Both black covers are children of the canvas and not of Loading_Screen, so they can be shown
  // while the loading screen is hidden.
  Image* black = FullScreen("Black_Screen", root, Color::Black());
  black->gameObject()->SetActive(false);
  Image* blackAd = FullScreen("BlackVideoAd", root, Color::Black());
  blackAd->gameObject()->SetActive(false);

  lm->Loading_Screen = screen->gameObject();
  lm->Black_Screen = black->gameObject();
  lm->BlackVideoAd = blackAd->gameObject();
  lm->LoadingText = caption->gameObject();
  lm->WaitingMessage = waiting->gameObject();
  lm->LoadingBar = fill;
  lm->PreLoadingBarFill = 0.6f;
  lm->ExtraWaitingTime = 3.5f;
  lm->T_Tips = tip->rectTransform();
  lm->TipObj = cardGroup;
  lm->Pos_Down = down;
  lm->Pos_Up = up;
  lm->Speed = 600.0f;
  lm->TipBGSpeed = 3.0f;
  // Makes seven empty entries, one for each tip text, so that they can be filled by index; the
  // texts themselves are not set here.
  lm->List_Tips.assign(kTipCount, std::string());
  return lm;
}

void BuildStartupScene() {
  StartRemoteSettings();
  GameObject* cam = scene_kit::CreateSceneCamera(LevelType::Level_Type::Splash, Music_Manager::Scene_Type::Menu);
  cam->AddComponent<NeverSleepScript>();
  cam->AddComponent<QuitOnEscapeOrBack>();
  Data_Lock_Notice::CreateIfNeeded();

  GameObject* defaults = GameObject::Create("DefaultControls");
  defaults->AddComponent<DefaultControls>();
  // Must run before CreateSceneLoader and CreateMultiplayerManager, which look up their label
  // texts during construction.
  CreateTranslationManager();
  CreateSignInManager();
  GameObject* music = GameObject::Create("InstantiateMusic");
  music->AddComponent<InstantiateMusic>();
  CreateSceneLoader();
  CreateRoomConnection();
  // Returns the existing manager if there is one, so building this scene again does not duplicate
  // the multiplayer screens.
  CreateMultiplayerManager();

  // Services that live for the whole run: the update check and the reminder rotation.
  GameObject* services = GameObject::Create("Services");
  DontDestroyOnLoad(services);
  services->AddComponent<UpdateChecker>();
  auto* reminderTexts = services->AddComponent<ReminderTexts>();
  auto* reminders = services->AddComponent<LocalNotificationManager>();
  // Both components share the persistent object, so this pointer stays valid for as long as the
  // reminder texts exist.
  reminderTexts->LNM = reminders;
  reminderTexts->TextIds = {208, 209, 210};

  Canvas* canvas = UiFactory::CreateCanvas("StartUpCanvas", 0);
  Transform* root = canvas->transform();
  scene_kit::CreateBackdrop(root);
  RectTransform* logo = scene_kit::CreateLogo(root, 1.3f);
  logo->Place({0.5f, 0.5f}, {0, 60}, logo->sizeDelta);
  // Created after the backdrop and logo so that it covers them. It takes no touches.
  Image* fade = UiFactory::CreateImage("Fade", root, UiSprites::White(), Color::Black());
  fade->rectTransform()->Stretch();
  fade->raycastTarget = false;
  GoToMainMenu* go = cam->AddComponent<GoToMainMenu>();
  go->Im = fade;
  go->Duration = 1.0f;
  go->Speed = 4.0f;
  go->Col_Opeq = Color::Black();
  go->Col_Trans = Color(0, 0, 0, 0);
  // Called last, once the image and both colours are in place.
  go->Set_Screen_Trans();
}

}  // namespace game
