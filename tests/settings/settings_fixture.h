// Shared set-up for the settings tests: a fresh store with the first-start controls, the English
// and Russian tables, a scene camera of a chosen kind and the settings screen built on top.
#pragma once

#include <gtest/gtest.h>

#include "flow/back_key.h"
#include "flow/level_type.h"
#include "localization/pre_translated.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_manager.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"
#include "playerdata/default_controls.h"
#include "settings/settings_builder.h"
#include "settings/settings_canvas.h"
#include "settings/settings_manager.h"

namespace settingstest {

using namespace qf;
using namespace game;

// Builds a settings screen inside a small running engine and lets tests touch it as a player
// would. SetUp only prepares an in-memory store and the input and UI systems; each test calls
// Build itself, so preferences written before that call are what the screen starts with. Build
// creates the default controls, tables, camera and back key ahead of the canvas, then keeps
// pointers to the canvas and its two components. Tap finds a widget by its path under that canvas
// and sends a touch to its middle.
inline GameObject* CreateSceneCamera(LevelType::Level_Type kind) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<LevelType>()->levelType = kind;
  cam->AddComponent<TranslationElementsList>();
  return cam;
}

inline Translation_Manager* CreateTables() {
  GameObject* go = GameObject::Create("Translation_Manager");
  DontDestroyOnLoad(go);
  auto* en = go->AddComponent<PreTranslated_English>();
  auto* ru = go->AddComponent<PreTranslated_Russian>();
  // English is loaded by hand because its list is read a few lines below.
  en->EnsureLoaded();
  auto* tm = go->AddComponent<Translation_Manager>();
  tm->PTE = en;
  tm->PTR = ru;
  tm->TranslatedText = en->ListTextData;
  return tm;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    PlayerPrefs::UseMemoryStore();
    engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
  }

  // The first start: default controls written, tables loaded, the screen built in a scene.
  void Build(LevelType::Level_Type kind = LevelType::Level_Type::MainMenu) {
    GameObject::Create("DefaultControls")->AddComponent<DefaultControls>();
    tm = CreateTables();
    CreateSceneCamera(kind);
    GameObject::Create("BackKey")->AddComponent<Back_Key>();  // as every screen has
    root = BuildSettingsCanvas();
    sc = root->GetComponent<SettingsCanvas>();
    sm = root->GetComponent<SettingsManager>();
    engine.RunFrames(2);
  }

  // Corners 0 and 2 are diagonal, so their mean is the middle: (100, 40) and (300, 80) give (200,
  // 60).
  static Vector2 Center(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
  }
  // A wrong path fails the test without stopping it, so callers must handle null.
  GameObject* Named(const char* path) {
    Transform* t = root->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject() : nullptr;
  }
  // The frame between begin and end lets the press be processed before the release.
  void Tap(const char* path) {
    GameObject* go = Named(path);
    if (!go) return;
    Input::SimulateTouchBegin(0, Center(go));
    engine.RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine.RunFrames(2);
  }

  Engine engine;
  // Null until Build has run.
  Translation_Manager* tm = nullptr;
  GameObject* root = nullptr;
  SettingsCanvas* sc = nullptr;
  SettingsManager* sm = nullptr;
};

}  // namespace settingstest
