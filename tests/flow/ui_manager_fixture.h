// A level manager on its own, wired to plain panels and texts, for the result and button cases.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "flow/maximum_level_manager.h"
#include "flow/ui_manager.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"

namespace uitest {

using namespace qf;
using namespace game;

// Keeps every analytics event of a case.
class EventLog : public AnalyticsSink {
 public:
  using Event = std::tuple<std::string, std::string, std::string>;
  // Events are kept in order of arrival as category, name and value. Nothing clears them, so a
  // count covers everything since the bench was made.
  std::vector<Event> events;
  void LogEvent(const std::string& c, const std::string& n, const std::string& v) override { events.emplace_back(c, n, v); }
  // All three strings must match exactly. Each comparison adds 0 or 1, so the result also exposes
  // an event that was logged twice, which a plain search would miss.
  int Count(const std::string& c, const std::string& n, const std::string& v) const {
    int k = 0;
    for (auto& e : events) k += e == Event{c, n, v};
    return k;
  }
};

// Cases fill this by position, so the field order is part of its use: {5, 1} is level 5 as a time
// trial, and {3, 0, 1} is level 3 with fixed shots in a match. Fields left out keep the defaults
// below.
struct LevelSetup {
  int level = 1;
  int mode = 0;      // 0 fixed shots, 1 time trial
  int gameType = 0;  // 0 single player
  int maxHits = 4;
  int maxTime = 60;
};

// The raw pointers refer to objects created while an engine is running and are not owned here, so
// use them only while that engine lives. They are null until Open has run. The log is shared
// because the analytics sink is handed the same pointer.
struct Bench {
  UI_Manager* um = nullptr;
  Text *credits = nullptr, *current = nullptr, *best = nullptr, *shots = nullptr, *failedTitle = nullptr, *completedTitle = nullptr;
  GameObject *completed = nullptr, *failed = nullptr, *pause = nullptr, *inGame = nullptr, *gizmos = nullptr, *rateUs = nullptr;
  GameObject *left = nullptr, *right = nullptr, *powerUpPopup = nullptr, *newRecord = nullptr;
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

  // Stores the selectors, builds the manager and runs past its 0.1 s set-up.
  void Open(Engine& engine, const LevelSetup& s) {
    // The selectors must be stored before the manager is created, since its set-up takes the
    // level, mode and game type from them. Changing them after Open does not describe the same
    // case any more.
    PlayerPrefs::SetInt(kSelectedLevel, s.level);
    PlayerPrefs::SetInt(kGameMode, s.mode);
    PlayerPrefs::SetInt(kGameType, s.gameType);
    Analytics::SetSink(log);
    // The manager is added, wired to its panels and given its limits in a single batch, so no
    // frame runs while a panel or text pointer is still unset.
    BuildBatch([&] {
      Canvas* canvas = UiFactory::CreateCanvas("Canvas", 0);
      Transform* root = canvas->transform();
      auto panel = [&](const char* name) { return UiFactory::CreateRect(name, root)->gameObject(); };
      auto text = [&](const char* name) { return UiFactory::CreateText(name, root, "", 20, Color::White()); };
      completed = panel("Panel_Level_Completed");
      failed = panel("Panel_Level_Failed");
      pause = panel("Panel_Pause");
      inGame = panel("Panel_In_Game_UI");
      gizmos = panel("Panel_Gizmos");
      rateUs = panel("PoupRateUs");
      left = panel("Left");
      right = panel("Right");
      powerUpPopup = panel("PowerUpPopup");
      // An active power-up popup stops the level clock, so it must start hidden or the time trial
      // cases would never count down.
      powerUpPopup->SetActive(false);
      newRecord = panel("NewRecord");
      // Hidden from the start, so a test that finds the badge active knows the manager switched it
      // on for a record.
      newRecord->SetActive(false);
      credits = text("Credits");
      current = text("Current");
      best = text("Best");
      shots = text("Shots");
      failedTitle = text("FailedTitle");
      completedTitle = text("CompletedTitle");
      RectTransform* at = UiFactory::CreateRect("ParticlePos", root);
      um = GameObject::Create("Cam_UI")->AddComponent<UI_Manager>();
      um->Panel_Level_Completed = completed;
      um->Panel_Level_Failed = failed;
      um->Panel_Pause = pause;
      um->Panel_In_Game_UI = inGame;
      um->Panel_Gizmos = gizmos;
      um->PoupRateUs = rateUs;
      um->PowerUpPopup = powerUpPopup;
      um->NewRecordBadge = newRecord;
      um->T_Level_Credits = credits;
      um->T_Current = current;
      um->T_Best = best;
      um->T_Shots_Left = shots;
      um->T_Level_Failed = failedTitle;
      um->T_Level_Completed = completedTitle;
      um->ButtonsLeft = {left};
      um->ButtonsRight = {right};
      um->ParticlePos = at->transform();
      // These are raw limits, not the final budgets. With Max_Hits 4, for example, a single-player
      // fixed-shots level starts with Shots_Left 3.
      um->LD.Max_Hits = s.maxHits;
      um->LD.Max_Time = s.maxTime;
    });
    // This time counts toward timers that begin with the manager. The level clock is not affected,
    // because it waits for StartTime.
    engine.RunSeconds(0.2f);
  }
};

}  // namespace uitest
