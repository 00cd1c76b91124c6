// Shared set-up for the flow tests: a fresh store, the English table and a loader wired to
// plain interface objects, with scenes that carry only a camera.
#pragma once

#include <string>
#include <vector>

#include "flow/loading_manager.h"
#include "localization/pre_translated.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_manager.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"

namespace flowtest {

using namespace qf;
using namespace game;

// Five scenes in build order, each holding a tagged camera with a text element list.
inline void RegisterBareScenes() {
  // One builder serves all five scenes, so they differ in name and build index alone.
  auto bare = [] {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<TranslationElementsList>();
  };
  SceneManager::SetBuildOrder({{"Splash", bare}, {"StartUp", bare}, {"MainMenu", bare}, {"Store", bare}, {"GamePlay", bare}});
}

// Puts the English table straight into the manager, so translated texts resolve without a language
// being chosen first. The object is kept across scene loads, because the scenes registered above
// bring no translation manager of their own.
inline void CreateEnglishTable() {
  GameObject* go = GameObject::Create("Translation_Manager");
  DontDestroyOnLoad(go);
  auto* en = go->AddComponent<PreTranslated_English>();
  en->EnsureLoaded();
  auto* tm = go->AddComponent<Translation_Manager>();
  tm->PTE = en;
  tm->TranslatedText = en->ListTextData;
}

// Plain pointers to what CreateLoader built, for tests to inspect. The struct owns nothing and
// frees nothing.
struct LoaderParts {
  Loading_Manager* loader = nullptr;
  Image* bar = nullptr;
  Text* tip = nullptr;
  GameObject* screen = nullptr;
  GameObject* black = nullptr;
};

// Wires a loader to bare objects and returns the parts. The tips are empty strings, so their
// number matters here and not their wording; it must not be negative, since the cast to an
// unsigned size would ask for an enormous list.
inline LoaderParts CreateLoader(int tips = 7) {
  LoaderParts p;
  Canvas* canvas = UiFactory::CreateCanvas("LoadingCanvas", 100);
  Transform* root = canvas->transform();
  p.screen = UiFactory::CreateRect("Loading_Screen", root)->gameObject();
  p.black = UiFactory::CreateRect("Black_Screen", root)->gameObject();
  p.bar = UiFactory::CreateImage("Bar", p.screen->transform(), UiSprites::White(), Color::White(), Image::Type::Filled);
  p.tip = UiFactory::CreateText("Tip", p.screen->transform(), "", 20, Color::White());
  RectTransform* down = UiFactory::CreateRect("Down", p.screen->transform());
  // Gives the two tip positions different heights, with the upper one left at its default, so that
  // a move between them can be seen.
  down->anchoredPosition = {0, -100};
  RectTransform* up = UiFactory::CreateRect("Up", p.screen->transform());
  CanvasGroup* card = p.screen->AddComponent<CanvasGroup>();
  // The loader is added and given its references in one batch, so its start-up code finds them
  // set.
  BuildBatch([&] {
    p.loader = canvas->gameObject()->AddComponent<Loading_Manager>();
    p.loader->Loading_Screen = p.screen;
    p.loader->Black_Screen = p.black;
    p.loader->LoadingBar = p.bar;
    p.loader->PreLoadingBarFill = 0.5f;
    p.loader->T_Tips = p.tip->rectTransform();
    p.loader->TipObj = card;
    p.loader->Pos_Down = down;
    p.loader->Pos_Up = up;
    p.loader->List_Tips.assign(static_cast<size_t>(tips), std::string());
  });
  return p;
}

}  // namespace flowtest
