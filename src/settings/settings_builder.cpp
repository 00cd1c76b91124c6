/*
 * Builds the settings screen in one pass: a root object carrying the controllers, a dimmed
 * backdrop below it, then the window, its tabs, three sections and the sign-in notice. Control
 * flows one way: widgets are created here, their pointers are stored in the fields of
 * SettingsCanvas and SettingsManager, and clicks call back into those components. Translated texts
 * go through ScreenTexts, which ties them to one element list. The colours, tab faces and flags
 * are stored in SettingsManager first, because the widgets built later read them from there. The
 * root stays active while the backdrop is switched off at the end, so the components remain live
 * on a closed screen.
 */
#include "settings/settings_builder.h"

#include <string>
#include <vector>

#include "flow/back_key.h"
#include "localization/dynamic_translation.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_id.h"
#include "platform/ui/ui.h"
#include "settings/antialiasing_setting.h"
#include "settings/cloud_panels.h"
#include "settings/settings_art.h"
#include "settings/settings_canvas.h"
#include "settings/settings_manager.h"

namespace game {
using namespace qf;

namespace {

// Text indices used on the screen.
enum : int {
  // Each value is an index handed to DynamicTranslation, so it must match the entry's place in the
  // translation data. The enum is unscoped so that the values convert to the int parameters below.
  kTextSettings = 3, kTextProfile = 56, kTextControls = 57, kTextSound = 58, kTextMusic = 59, kTextEffects = 60,
  kTextSensitivity = 61, kTextLanguage = 62, kTextControlType = 63, kTextButtons = 64, kTextSwipe = 65,
  kTextControlSide = 66, kTextLeft = 67, kTextRight = 68, kTextGuest = 69, kTextSignIn = 70,
  kTextAchievements = 72, kTextBest = 119, kTextOk = 168, kTextOn = 214, kTextOff = 215, kTextAntialiasing = 261,
};

// The language list shows each language in its own words.
const std::vector<std::string> kNativeNames = {"English", "Nederlands", "Español", "Français",
                                               "Deutsch", "Русский",    "Italiano", "Português"};

// Three steps of navy, each lighter than the last, for surfaces that lie on one another: window,
// card, option. kOption also becomes Col_OFF, so a language entry starts in the same colour as the
// other options.
const Color kWindow = Color::Hex(0x1B2B47);
const Color kCard = Color::Hex(0x24385A);
const Color kOption = Color::Hex(0x34496E);

// Builds the screen's texts so that each registers with the screen's own element list.
struct ScreenTexts {
  // Must be set before the first Register call, which dereferences it without a check.
  TranslationElementsList* list = nullptr;

  // Ties a text to its index and fills it at once in the current language. Texts that code fills
  // at run time must not go through here, or they would be listed for translation as well.
  void Register(Text* t, int id) {
    Translation_ID* tid = t->gameObject()->AddComponent<Translation_ID>();
    tid->MyID = id;
    list->ElementList.push_back(tid);
    std::string s = DynamicTranslation::TranslateTextOnIndex(id);
    // An empty translation leaves the text as it was created.
    if (!s.empty()) t->text = s;
  }
  Text* Label(const std::string& name, Transform* parent, int id, int size, Color color,
              TextAnchor anchor = TextAnchor::MiddleLeft, bool bold = false) {
    Text* t = UiFactory::CreateText(name, parent, "", size, color, anchor, bold);
    Register(t, id);
    return t;
  }
  // The button is created with an empty caption, and its child named "Label" is then registered in
  // place of a fixed string. That child must carry a Text, because Register uses the pointer
  // directly.
  Button* TextButton(const std::string& name, Transform* parent, int id, Color color) {
    Button* b = UiFactory::CreateButton(name, parent, "", color);
    b->pressedScale = 0.95f;
    if (Transform* l = b->transform()->Find("Label")) Register(l->gameObject()->GetComponent<Text>(), id);
    return b;
  }
};

// A gold frame with a tick over an option: shows which one is selected.
GameObject* SelectedFrame(Transform* option) {
  // The negative insets push the frame 6 units outside the option on each side, and the corner
  // radius grows with it so that the curves stay roughly parallel.
  Image* frame = UiFactory::CreateImage("Selected", option, UiFactory::RoundedSprite(UiTheme::kButtonRadius + 4, 5),
                                        UiTheme::Gold(), Image::Type::Sliced);
  frame->rectTransform()->Stretch(-6, -6, -6, -6);
  // The frame covers the whole option, so it must let touches through to the button underneath.
  frame->raycastTarget = false;
  Image* badge = UiFactory::CreateImage("Tick", frame->transform(), UiFactory::CircleSprite(36), UiTheme::Gold());
  // Centred on the frame's top right corner and moved 4 units back in. As that corner lies 6 units
  // outside the option, the badge centre ends up 2 units outside the option's own corner.
  badge->rectTransform()->Place({1, 1}, {-4, -4}, {34, 34}, {0.5f, 0.5f});
  badge->raycastTarget = false;
  Text* tick = UiFactory::CreateText("Mark", badge->transform(), "\u2713", 24, UiTheme::TextDark(),
                                     TextAnchor::MiddleCenter, true);
  tick->rectTransform()->Stretch();
  // The badge and its tick are children of the frame, so switching this one object shows or hides
  // the whole mark.
  return frame->gameObject();
}

// A labelled row inside a section: the caption on the left, controls placed by the caller.
RectTransform* Row(const std::string& name, Transform* parent, ScreenTexts& texts, int captionId, float top,
                   float height) {
  // The row hangs from the parent's top edge and takes its full width, so top is zero or negative.
  // A top of -18 with a height of 88 covers 18 to 106 units below the edge.
  RectTransform* row = UiFactory::CreateRect(name, parent);
  row->anchorMin = {0, 1};
  row->anchorMax = {1, 1};
  row->pivot = {0.5f, 1};
  row->anchoredPosition = {0, top};
  row->sizeDelta = {0, height};
  Text* caption = texts.Label("Caption", row->transform(), captionId, 30, UiTheme::TextLight(), TextAnchor::MiddleLeft, true);
  // The caption runs from 28 to 318, which is why the controls in these rows start at x = 330.
  caption->rectTransform()->Place({0, 0.5f}, {28, 0}, {290, height}, {0, 0.5f});
  return row;
}

// The on/off switch of a volume row; returns the knob.
RectTransform* VolumeSwitch(Transform* row, ScreenTexts& texts, Button** button, Text** tOn, Text** tOff) {
  // The track is the button, and both words and the knob are its children. ON sits in the left
  // half and OFF in the right, so a knob on the right covers OFF and leaves ON readable.
  Image* track = UiFactory::CreateImage("Switch", row, UiFactory::RoundedSprite(32), UiTheme::Track(), Image::Type::Sliced);
  track->rectTransform()->Place({1, 0.5f}, {-28, 0}, {176, 68}, {1, 0.5f});
  *button = track->gameObject()->AddComponent<Button>();
  (*button)->pressedScale = 0.95f;
  *tOn = texts.Label("ON", track->transform(), kTextOn, 24, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  (*tOn)->rectTransform()->Place({0.5f, 0.5f}, {-44, 0}, {80, 60});
  *tOff = texts.Label("OFF", track->transform(), kTextOff, 24, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  (*tOff)->rectTransform()->Place({0.5f, 0.5f}, {44, 0}, {80, 60});
  for (Text* t : {*tOn, *tOff}) {  // "ВЫКЛ" and friends shrink to the half of the track
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = 24;
    // With wrapping off, a long word has to shrink towards size 14 instead of breaking onto a
    // second line.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
  }
  Image* knob = UiFactory::CreateImage("Knob", track->transform(), UiFactory::CircleSprite(56), UiTheme::Secondary());
  // Starts at the "on" position, 44 right of centre. The 56-wide knob then ends at 72, which
  // leaves 16 units to the edge of the 176-wide track.
  knob->rectTransform()->Place({0.5f, 0.5f}, {44, 0}, {56, 56});
  knob->raycastTarget = false;
  return knob->rectTransform();
}

Slider* VolumeSlider(Transform* row, Color fill) {
  Slider* s = UiFactory::CreateSlider("Slider", row, fill);
  // Ends at 770. In a 1008-wide card the switch starts at 1008 - 28 - 176 = 804, so the two stay
  // 34 units apart.
  s->rectTransform()->Place({0, 0.5f}, {330, 0}, {440, 48}, {0, 0.5f});
  return s;
}

}  // namespace

GameObject* BuildSettingsCanvas() {
  Canvas* canvas = UiFactory::CreateCanvas("SettingsCanvas", kSettingsSortOrder);
  GameObject* root = canvas->gameObject();
  Transform* rt = root->transform();

  ScreenTexts texts;
  // The list lives on the root, while the helper holding its pointer lasts only for this function.
  texts.list = root->AddComponent<TranslationElementsList>();
  SettingsCanvas* sc = root->AddComponent<SettingsCanvas>();
  // The back key closes the screen's own topmost popup first, then the screen.
  Back_Key::Make(
      root, [r = Ref<SettingsCanvas>(sc)] { if (r) r->Back(); }, [r = Ref<SettingsCanvas>(sc)] { return r && r->isOpen(); });
  // Must sit on the same object as SettingsCanvas, which reaches it through GetComponent and skips
  // the call when it finds none.
  SettingsManager* sm = root->AddComponent<SettingsManager>();
  sm->TEL_Manual = texts.list;
  // These fields come before the widgets because the tabs read S_Inactive, and the language list
  // reads Sprite_Languages and Col_OFF, while they are being built.
  sm->S_Active = SettingsArt::TabActive();
  sm->S_Inactive = SettingsArt::TabInactive();
  sm->C_Active = UiTheme::TextLight();
  sm->C_Inactive = UiTheme::TextMuted();
  sm->ColON = UiTheme::TextLight();
  // Zero alpha makes whatever is painted with this colour invisible without deactivating its
  // object. Col_OFF below is a different, opaque colour.
  sm->ColOFF = Color::Hex(0xA9B7CC, 0.0f);
  sm->Col_ON = UiTheme::Secondary();
  sm->Col_OFF = kOption;
  sm->Name_Languages = kNativeNames;
  sm->Sprite_Languages = SettingsArt::LanguageFlags();

  // The screen: a dimmed backdrop that takes every touch, and the window.
  Image* dim = UiFactory::CreateImage("CanvasSettings", rt, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.72f));
  dim->rectTransform()->Stretch();
  // This is the backdrop, not the canvas root. Opening and closing switch only this child, so
  // components on the root are not deactivated with it.
  sc->CanvasSettings = dim->gameObject();
  RectTransform* window = UiFactory::CreatePanel("Window", dim->transform(), kWindow, UiTheme::kPanelRadius);
  window->Place({0.5f, 0.5f}, {0, 0}, {1080, 660});
  Transform* wt = window->transform();

  Text* title = texts.Label("Title", wt, kTextSettings, 44, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  title->rectTransform()->Place({0.5f, 1}, {0, -18}, {600, 64}, {0.5f, 1});
  title->shadow = true;

  Button* close = UiFactory::CreateButton("Close", wt, "\u2715", UiTheme::Danger());
  close->rectTransform()->Place({1, 1}, {-18, -16}, {76, 76}, {1, 1});
  close->pressedScale = 0.92f;
  // The listeners capture a Ref and test it before use, so a click does nothing once the component
  // is gone.
  close->onClick.AddListener([r = Ref<SettingsCanvas>(sc)] { if (r) r->CloseSettings(); });

  // Tabs.
  struct Tab {
    const char* name;
    int textId;
  } tabs[3] = {{"TabProfile", kTextProfile}, {"TabControls", kTextControls}, {"TabSound", kTextSound}};
  Image* tabImages[3];
  Text* tabLabels[3];
  // For k = 0, 1, 2 the tab centres lie at -330, 0 and 330, which leaves 20 units between faces
  // 310 wide. All three start with the inactive face and muted text; none is marked as selected
  // here.
  for (int k = 0; k < 3; ++k) {
    Image* img = UiFactory::CreateImage(tabs[k].name, wt, sm->S_Inactive, Color::White(), Image::Type::Sliced);
    img->rectTransform()->Place({0.5f, 1}, {(k - 1) * 330.0f, -96}, {310, 80}, {0.5f, 1});
    Button* b = img->gameObject()->AddComponent<Button>();
    b->pressedScale = 0.96f;
    tabImages[k] = img;
    tabLabels[k] = texts.Label("Label", img->transform(), tabs[k].textId, 30, UiTheme::TextMuted(), TextAnchor::MiddleCenter, true);
    tabLabels[k]->rectTransform()->Stretch(12, 6, 12, 0);
    Ref<SettingsManager> r(sm);
    // k is captured by value so that each tab keeps its own number after the loop variable has
    // gone.
    b->onClick.AddListener([r, k] {
      if (!r) return;
      if (k == 0) r->Set_Profile_Active();
      else if (k == 1) r->Set_Controls_Active();
      else r->Set_Sound_Active();
    });
  }
  // The indices follow the order of tabs[], so reordering that table means changing these six
  // lines and the branches in the listener.
  sm->I_Profile = tabImages[0];
  sm->I_Controls = tabImages[1];
  sm->I_Sound = tabImages[2];
  sm->T_Profile = tabLabels[0];
  sm->T_Controls = tabLabels[1];
  sm->T_Sound = tabLabels[2];

  // All three sections fill the same rectangle, 1008 by 424 inside the window, and are left active
  // here. The top inset of 200 clears the tabs, which end 176 units below the window's top.
  auto section = [&](const char* name) {
    RectTransform* s = UiFactory::CreateRect(name, wt);
    s->Stretch(36, 36, 36, 200);
    return s;
  };

  // Profile: the player card and the language list.
  {
    RectTransform* sec = section("SectionProfile");
    sm->SectionProfile = sec->gameObject();
    RectTransform* card = UiFactory::CreatePanel("PlayerCard", sec->transform(), kCard, 20, false);
    card->anchorMin = {0, 0};
    card->anchorMax = {0, 1};
    card->pivot = {0, 0.5f};
    card->anchoredPosition = {0, 0};
    card->sizeDelta = {330, 0};
    Image* ring = UiFactory::CreateImage("AvatarRing", card->transform(), UiFactory::CircleSprite(150), UiTheme::Gold());
    ring->rectTransform()->Place({0.5f, 1}, {0, -26}, {150, 150}, {0.5f, 1});
    Image* avatar = UiFactory::CreateImage("Im_Player", ring->transform(), SettingsArt::DefaultAvatar(), Color::White());
    // The inset of 6 leaves a gold rim of that width visible around the picture.
    avatar->rectTransform()->Stretch(6, 6, 6, 6);
    sc->Im_Player = avatar;
    // Keeps the drawn picture so that UpdateProfileSection can put it back when the player is
    // signed out.
    sc->DefaultSprite = avatar->sprite;
    // The player's name is not a translated text: the profile section fills it (with the guest word
    // only when there is no name), so a language change never overwrites it.
    Text* name = UiFactory::CreateText("T_Name", card->transform(), DynamicTranslation::TranslateTextOnIndex(kTextGuest),
                                       34, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
    name->rectTransform()->Place({0.5f, 1}, {0, -186}, {300, 50}, {0.5f, 1});
    // A name is one word to the reader ("Guest_48319510"): it shrinks to one line, never breaks.
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    sc->T_Name = name;

    // This button covers 28 to 112 above the card's bottom, the same area as the two buttons below
    // it. That works because UpdateProfileSection shows either this one or that pair, depending on
    // the sign-in state.
    Button* login = texts.TextButton("ButtonLogin", card->transform(), kTextSignIn, UiTheme::Success());
    login->rectTransform()->Place({0.5f, 0}, {0, 28}, {270, 84}, {0.5f, 0});
    login->onClick.AddListener([r = Ref<SettingsCanvas>(sc)] { if (r) r->OnLoginClick(); });
    sc->ButtonLogin = login->gameObject();
    Button* ach = texts.TextButton("ButtonAchievements", card->transform(), kTextAchievements, UiTheme::Secondary());
    ach->rectTransform()->Place({0.5f, 0}, {0, 106}, {270, 70}, {0.5f, 0});
    ach->onClick.AddListener([r = Ref<SettingsCanvas>(sc)] { if (r) r->OnAchievementsClick(); });
    sc->ButtonAchievements = ach->gameObject();
    Button* board = texts.TextButton("ButtonLeaderboard", card->transform(), kTextBest, Color::Hex(0x4E6390));
    board->rectTransform()->Place({0.5f, 0}, {0, 26}, {270, 70}, {0.5f, 0});
    board->onClick.AddListener([r = Ref<SettingsCanvas>(sc)] { if (r) r->OnLeaderboardClick(); });
    sc->ButtonLeaderboard = board->gameObject();

    RectTransform* lang = UiFactory::CreatePanel("LanguageCard", sec->transform(), kCard, 20, false);
    // The left inset is the player card's width of 330 plus a gap of 24, so the two numbers must
    // change together.
    lang->Stretch(354, 0, 0, 0);
    Text* caption = texts.Label("Caption", lang->transform(), kTextLanguage, 30, UiTheme::TextLight(), TextAnchor::MiddleLeft, true);
    caption->rectTransform()->Place({0, 1}, {28, -14}, {300, 56}, {0, 1});
    // The flag and the name beside it start with entry 0, English. The name is not registered for
    // translation, because languages are shown in their own words.
    Image* flag = UiFactory::CreateImage("Im_Language", lang->transform(), sm->Sprite_Languages[0], Color::White());
    flag->rectTransform()->Place({1, 1}, {-230, -26}, {48, 32}, {1, 1});
    sm->Im_Language = flag;
    Text* current = UiFactory::CreateText("T_Language", lang->transform(), kNativeNames[0], 28, UiTheme::Gold(),
                                          TextAnchor::MiddleLeft, true);
    current->rectTransform()->Place({1, 1}, {-24, -14}, {194, 56}, {1, 1});
    sm->T_Language = current;

    // The index k links the name, the flag, the entry and its tick, and it is also the number
    // reported on a click. kNativeNames and LanguageFlags must therefore keep the same order and
    // length.
    for (int k = 0; k < static_cast<int>(kNativeNames.size()); ++k) {
      const int col = k % 2, line = k / 2;
      Image* entry = UiFactory::CreateImage("Language_" + std::to_string(k), lang->transform(),
                                            UiFactory::RoundedSprite(16), sm->Col_OFF, Image::Type::Sliced);
      entry->rectTransform()->Place({col == 0 ? 0.0f : 1.0f, 1}, {col == 0 ? 24.0f : -24.0f, -84.0f - line * 80.0f},
                                    {300, 70}, {col == 0 ? 0.0f : 1.0f, 1});
      Button* b = entry->gameObject()->AddComponent<Button>();
      b->pressedScale = 0.96f;
      Ref<SettingsManager> r(sm);
      b->onClick.AddListener([r, k] {
        if (!r) return;
        r->OnLanguage_Click();
        r->WhenLanguageManuallyChanged(k);
      });
      Image* f = UiFactory::CreateImage("Flag", entry->transform(), sm->Sprite_Languages[k], Color::White());
      f->rectTransform()->Place({0, 0.5f}, {18, 0}, {54, 36}, {0, 0.5f});
      f->raycastTarget = false;
      Text* n = UiFactory::CreateText("Name", entry->transform(), kNativeNames[k], 25, UiTheme::TextLight(),
                                      TextAnchor::MiddleLeft, true);
      n->rectTransform()->Place({0, 0.5f}, {86, 0}, {164, 60}, {0, 0.5f});
      n->horizontalOverflow = HorizontalWrapMode::Overflow;
      n->raycastTarget = false;
      Image* tick = UiFactory::CreateImage("RightMark", entry->transform(), UiFactory::CircleSprite(40), UiTheme::Gold());
      tick->rectTransform()->Place({1, 0.5f}, {-16, 0}, {38, 38}, {1, 0.5f});
      tick->raycastTarget = false;
      Text* mark = UiFactory::CreateText("Mark", tick->transform(), "\u2713", 26, UiTheme::TextDark(), TextAnchor::MiddleCenter, true);
      mark->rectTransform()->Stretch();
      // Both lists grow together in the same pass, so position k in each belongs to language k.
      sm->I_Languages.push_back(entry);
      sm->RightMark.push_back(tick->gameObject());
    }
  }

  // Controls: mode, side and sensitivity.
  {
    RectTransform* sec = section("SectionControls");
    sm->SectionControls = sec->gameObject();
    RectTransform* card = UiFactory::CreatePanel("ControlsCard", sec->transform(), kCard, 20, false);
    card->Stretch();
    Transform* ct = card->transform();

    // Builds an option with its selection mark. The mark goes out through marker, because the
    // caller stores the mark in SettingsManager but attaches the click to the button.
    auto option = [&](const char* name, Transform* row, int textId, float x, GameObject** marker) {
      Button* b = texts.TextButton(name, row, textId, kOption);
      b->rectTransform()->Place({0, 0.5f}, {x, 0}, {250, 80}, {0, 0.5f});
      *marker = SelectedFrame(b->transform());
      return b;
    };
    RectTransform* mode = Row("ControlType", ct, texts, kTextControlType, -18, 88);
    // One variable serves all four options, so each mark must be stored before the next option
    // call overwrites it.
    GameObject* mark = nullptr;
    Button* buttons = option("Buttons", mode->transform(), kTextButtons, 330, &mark);
    sm->ControlsButtons = mark;
    Button* swipe = option("Swipe", mode->transform(), kTextSwipe, 604, &mark);
    sm->ControlsSwipe = mark;
    // The argument is the control mode: 0 for buttons, 1 for swipe.
    buttons->onClick.AddListener([r = Ref<SettingsManager>(sm)] { if (r) r->OnControlsChanged(0); });
    swipe->onClick.AddListener([r = Ref<SettingsManager>(sm)] { if (r) r->OnControlsChanged(1); });

    // Created empty and unregistered; SettingsManager holds it through TControlsInfo. It fills 112
    // to 196 below the card's top, between the mode row, which ends at 106, and the side row,
    // which starts at 204.
    Text* info = UiFactory::CreateText("TControlsInfo", ct, "", 22, UiTheme::TextMuted(), TextAnchor::UpperLeft);
    info->rectTransform()->Place({0, 1}, {330, -112}, {650, 84}, {0, 1});
    info->horizontalOverflow = HorizontalWrapMode::Wrap;
    sm->TControlsInfo = info;

    RectTransform* side = Row("ControlSide", ct, texts, kTextControlSide, -204, 88);
    Button* left = option("Left", side->transform(), kTextLeft, 330, &mark);
    sm->ButtonSideLeft = mark;
    Button* right = option("Right", side->transform(), kTextRight, 604, &mark);
    sm->ButtonSideRight = mark;
    left->onClick.AddListener([r = Ref<SettingsManager>(sm)] { if (r) r->SetSide_Left(); });
    right->onClick.AddListener([r = Ref<SettingsManager>(sm)] { if (r) r->SetSide_Right(); });

    RectTransform* sens = Row("Sensitivity", ct, texts, kTextSensitivity, -312, 88);
    Slider* slider = UiFactory::CreateSlider("SSensitivity", sens->transform(), UiTheme::Accent());
    // The width of 524 ends the slider at 854, level with the right edge of the second option in
    // the rows above (604 + 250).
    slider->rectTransform()->Place({0, 0.5f}, {330, 0}, {524, 48}, {0, 0.5f});
    // Whole steps from 10 to 100, so the slider cannot be dragged down to zero.
    slider->minValue = 10;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    slider->onValueChanged.AddListener([r = Ref<SettingsManager>(sm)](float) { if (r) r->OnSensitivitySliderChanged(); });
    sm->SSensitivity = slider;
    Text* percent = UiFactory::CreateText("TSensitivity", sens->transform(), "", 30, UiTheme::Gold(), TextAnchor::MiddleRight, true);
    percent->rectTransform()->Place({1, 0.5f}, {-28, 0}, {110, 60}, {1, 0.5f});
    sm->TSensitivity = percent;
  }

  // Sound and picture: music and effects, each with a slider and a switch, and the edge smoothing.
  {
    RectTransform* sec = section("SectionSound");
    sm->SectionSound = sec->gameObject();
    RectTransform* card = UiFactory::CreatePanel("SoundCard", sec->transform(), kCard, 20, false);
    card->Stretch();
    Transform* ct = card->transform();
    // Knob positions relative to the track's centre. They must match the label offsets in
    // VolumeSwitch, so that the knob lands on the word that does not apply.
    const Vector2 on{44, 0}, off{-44, 0};
    sm->PosMusicON = sm->PosAudioON = on;
    sm->PosMusicOFF = sm->PosAudioOFF = off;

    // Filled by VolumeSwitch and used again for the effects row, so the music listener and labels
    // must be attached before the second call.
    Button* sw = nullptr;
    Text *tOn = nullptr, *tOff = nullptr;
    RectTransform* music = Row("Music", ct, texts, kTextMusic, -24, 100);
    Slider* sMusic = VolumeSlider(music->transform(), UiTheme::Accent());
    sMusic->onValueChanged.AddListener([r = Ref<SettingsManager>(sm)](float) { if (r) r->OnMusicSliderChanged(); });
    sm->SMusic = sMusic;
    sm->ButtonMusic = VolumeSwitch(music->transform(), texts, &sw, &tOn, &tOff);
    sw->onClick.AddListener([r = Ref<SettingsManager>(sm)] { if (r) r->OnMusicSwitched(); });
    sm->TMusicON = tOn;
    sm->TMusicOFF = tOff;

    RectTransform* effects = Row("Effects", ct, texts, kTextEffects, -154, 100);
    Slider* sAudio = VolumeSlider(effects->transform(), UiTheme::Secondary());
    sAudio->onValueChanged.AddListener([r = Ref<SettingsManager>(sm)](float) { if (r) r->OnAudioSlilderChanged(); });
    sm->SAudio = sAudio;
    sm->ButtonAudio = VolumeSwitch(effects->transform(), texts, &sw, &tOn, &tOff);
    sw->onClick.AddListener([r = Ref<SettingsManager>(sm)] { if (r) r->OnAudioSwitched(); });
    sm->TAudioON = tOn;
    sm->TAudioOFF = tOff;

    RectTransform* aa = Row("Antialiasing", ct, texts, kTextAntialiasing, -290, 100);
    // Placed on the root, not in the section, so hiding the section does not deactivate it.
    auto* setting = root->AddComponent<Antialiasing_Setting>();
    for (size_t k = 0; k < Antialiasing_Setting::kSamples.size(); ++k) {
      const int samples = Antialiasing_Setting::kSamples[k];
      const std::string name = samples == 0 ? "Off" : std::to_string(samples) + "x";
      // Zero samples gets the translated "off" word. Other counts are plain numbers that read the
      // same in each language, so they are not registered: 4 gives an object named "4x" with the
      // caption "4×".
      Button* b = samples == 0 ? texts.TextButton(name, aa->transform(), kTextOff, kOption)
                               : UiFactory::CreateButton(name, aa->transform(), std::to_string(samples) + "\u00D7", kOption);
      b->pressedScale = 0.95f;
      b->rectTransform()->Place({0, 0.5f}, {330 + 210.0f * static_cast<float>(k), 0}, {180, 80}, {0, 0.5f});
      // Marks runs parallel to kSamples and needs a slot for each of its entries.
      setting->Marks[k] = SelectedFrame(b->transform());
      // Passes the sample count itself, not its position in kSamples.
      b->onClick.AddListener([r = Ref<Antialiasing_Setting>(setting), samples] { if (r) r->OnAntialiasingChanged(samples); });
    }
  }

  // The sign-in notice, above the window.
  {
    // A child of the backdrop created after the window, so it lies over the window and disappears
    // when the screen closes.
    Image* pdim = UiFactory::CreateImage("PopupGPGS", dim->transform(), UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.6f));
    pdim->rectTransform()->Stretch();
    RectTransform* card = UiFactory::CreatePanel("Card", pdim->transform(), Color::Hex(0x22365A));
    card->Place({0.5f, 0.5f}, {0, 0}, {640, 340});
    Text* t = texts.Label("Title", card->transform(), kTextSignIn, 40, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
    t->rectTransform()->Place({0.5f, 1}, {0, -24}, {580, 56}, {0.5f, 1});
    // Left empty because its message is written at run time, for instance by OnLoginClick.
    Text* body = UiFactory::CreateText("T_Popup", card->transform(), "", 28, UiTheme::TextLight(), TextAnchor::MiddleCenter);
    body->rectTransform()->Place({0.5f, 0.5f}, {0, 14}, {560, 110});
    body->horizontalOverflow = HorizontalWrapMode::Wrap;
    sc->T_Popup = body;
    Button* ok = texts.TextButton("Ok", card->transform(), kTextOk, UiTheme::Accent());
    ok->rectTransform()->Place({0.5f, 0}, {0, 28}, {260, 84}, {0.5f, 0});
    ok->onClick.AddListener([r = Ref<SettingsCanvas>(sc)] { if (r) r->ClosePopup(); });
    sc->PopupGPGS = pdim->gameObject();
    pdim->gameObject()->SetActive(false);
  }

  // Receives the same backdrop and text list as the rest of the screen.
  BuildCloudPanels(sc, dim->transform(), texts.list);

  sc->CanvasSettings->SetActive(false);
  return root;
}

}  // namespace game
