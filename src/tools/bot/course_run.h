// One headless run of a course by the course bot: a fresh Engine with physics, the game's scenes
// registered by the caller (the app layer owns them), the course scene opened on the given level in fixed-shots single play, the bot
// playing it. The player's preferences are not touched: the run uses an in-memory store.
#pragma once

#include <functional>
#include <string>

#include "tools/bot/course_bot.h"

namespace game {

struct CourseRunOptions {
  int level = 1;
  // A course file to play instead of the shipped Track_<level>.
  std::string file;
  float maxSeconds = 300.0f;
  // Registers the game's scenes and templates in the run's engine.
  std::function<void()> registerScenes;
};

struct CourseRunResult {
  Course_Bot::Report report;
  int maxHits = 0;  // the course's Max_Hits (shots allowed: Max_Hits - 1)
  std::string error;
};

CourseRunResult RunCourseBot(const CourseRunOptions& options);

// Switches the preferences to a fresh in-memory store set up as for the bot's runs: fixed-shots
// single play of `level`, the first-time tips behind the player (a designer's check of the course,
// not of the tips), swipe controls on the right.
void UseBotPlayPrefs(int level);

}  // namespace game
