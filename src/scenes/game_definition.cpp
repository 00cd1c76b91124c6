/*
 * Describes the game to the application runner: the command-line options, a check, a setup step, a
 * shutdown step and the choice of the first scene. MakeGameDefinition fills these in as lambdas,
 * which run later with the parsed command line or the engine. Setup first rejects a missing level,
 * a failed flow setup or a bad ad setting, each by returning false, and then adds the services,
 * the language, analytics and the scenes.
 */
#include "scenes/game_definition.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "course/course_file.h"
#include "platform/audio/synth/synth.h"
#include "platform/core/core.h"
#include "platform/net/client/room_client_system.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render_system.h"
#include "platform/services/analytics.h"
#include "platform/services/desktop_ad_network.h"
#include "platform/services/outside_services.h"
#include "platform/services/system_language.h"
#include "playerdata/game_services_setup.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "services/game_settings.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "scenes/store_scene.h"
#include "scenes/test_scene.h"
#include "tools/bot/autoplay.h"
#include "tools/flow/flow_setup.h"

namespace game {
using qf::OptionSpec;

namespace {

// "levels 1 to 60 are installed": the single-player courses present, for the error line.
std::string InstalledLevelsText() {
  // At most six digits are accepted, so the largest number is 999999 and std::stoi cannot overflow
  // an int. Being static, the pattern is compiled once, on the first call.
  static const std::regex pattern(R"(Track_(\d{1,6})\.json)");
  int lo = 0, hi = 0, count = 0;
  std::error_code ec;
  // With the error_code form a missing folder gives an empty loop instead of an exception, and the
  // text becomes "no courses are installed".
  for (const auto& e : std::filesystem::directory_iterator(qf::Application::assetDir() + "/courses", ec)) {
    std::smatch m;
    std::string name = e.path().filename().string();
    if (!std::regex_match(name, m, pattern)) continue;
    int n = std::stoi(m[1]);
    // The first match sets both ends directly. Starting from the initial 0 instead would keep `lo`
    // at 0 for good.
    lo = count == 0 ? n : std::min(lo, n);
    hi = count == 0 ? n : std::max(hi, n);
    ++count;
  }
  if (count == 0) return "no courses are installed";
  // The count equals the span only when there are no gaps. Levels 1, 2 and 4 give a count of 3
  // against a span of 4 - 1 + 1 = 4, so the last line is used: "3 levels between 1 and 4 are
  // installed".
  if (count == hi - lo + 1) return "levels " + std::to_string(lo) + " to " + std::to_string(hi) + " are installed";
  return std::to_string(count) + " levels between " + std::to_string(lo) + " and " + std::to_string(hi) + " are installed";
}

// The room service client for matches, idle until matchmaking connects it. The regions come from
// regions.json in the data folder; without one only "local" (the in-process service) exists.
void InstallRoomClient(qf::Engine& engine) {
  // A client that is already there is kept, and the regions are not loaded again.
  if (engine.GetSystem<qf::RoomClientSystem>()) return;
  qf::RoomClientSettings settings;
  std::string error;
  settings.regions = qf::RegionTable::Load(qf::DataDir::File(qf::RegionTable::kFileName), &error);
  // A problem with the regions is logged and does not stop the start: the client is added with
  // whatever Load returned.
  if (!error.empty()) qf::Debug::LogWarning("regions: " + error);
  engine.AddSystem<qf::RoomClientSystem>(std::move(settings));
}

// The desktop stand-in for the phone's ad network, loading as `how` says.
bool InstallAdNetwork(qf::Engine& engine, const std::string& how, std::string* error) {
  qf::AdLoadBehaviour behaviour;
  // Parsing comes before the look for an existing network, so a bad value is refused even when no
  // new network would be added.
  if (!qf::AdLoadBehaviour::Parse(how, &behaviour, error)) return false;
  if (!engine.GetSystem<qf::RewardedAdNetwork>()) engine.AddSystem<qf::DesktopAdNetwork>(engine, behaviour);
  return true;
}

}  // namespace

qf::GameDefinition MakeGameDefinition() {
  qf::GameDefinition def;
  def.program = "quillfen";
  def.summary = "Quillfen Rally, a 3D mini golf game.";
  def.options.push_back({"test-scene", OptionSpec::Kind::Flag, "", "show the renderer and interface test scene"});
  def.options.push_back({"render-sounds", OptionSpec::Kind::Text, "DIR", "write every sound and music track as WAV into DIR, then exit"});
  def.options.push_back({"level", OptionSpec::Kind::Int, "N", "open course N directly (single player)", 1, 100000});
  // The fields are given by position, and the number range comes before the list of choices and
  // the list of required options. Options that are not numbers pass -1e300 to 1e300 as a filler to
  // reach those later fields.
  def.options.push_back({"mode", OptionSpec::Kind::Text, "MODE", "with --level: fixed (shots, the default) or time (time trial)", -1e300, 1e300, {"fixed", "time"}, {"level"}});
  def.options.push_back({"store", OptionSpec::Kind::Flag, "", "open the store directly"});
  def.options.push_back({"autoplay", OptionSpec::Kind::Flag, "", "with --level: the course bot plays the course, reports and exits; it plays in a memory store, so the player's data stays untouched", -1e300, 1e300, {}, {"level"}});
  def.options.push_back({"json", OptionSpec::Kind::Flag, "", "with --autoplay: report as one JSON line", -1e300, 1e300, {}, {"level", "autoplay"}});
  def.options.push_back({"lang", OptionSpec::Kind::Text, "CODE", "use this language for one run (en, nl, es, fr, de, ru, it, pt)",
                         -1e300, 1e300, {"en", "nl", "es", "fr", "de", "ru", "it", "pt"}});
  def.options.push_back({"analytics-stdout", OptionSpec::Kind::Flag, "", "also print every analytics event to standard output"});
  def.options.push_back({"ads", OptionSpec::Kind::Text, "HOW", "how rewarded videos load this run: ready, slow, fail or fail-first-N (default: settings.json, else ready)"});
  def.options.push_back({"from-notification", OptionSpec::Kind::Flag, "", "start as if opened from the reminder notification"});
  for (auto& o : FlowOptions()) def.options.push_back(o);
  def.check = [](const qf::CommandLine& cl) { return CheckFlows(cl); };
  def.setup = [](qf::Engine& engine, const qf::CommandLine& cl, std::string* error) {
    // Tested before anything is installed. The option's own range stops at 100000 but says nothing
    // about which courses exist, so a number can pass there and still be refused here.
    if (cl.Has("level") && !std::filesystem::exists(CoursePath("Track_" + std::to_string(cl.Int("level"))))) {
      *error = "there is no level " + std::to_string(cl.Int("level")) + " (" + InstalledLevelsText() + ")";
      return false;
    }
    if (!SetUpFlows(engine, cl)) return false;
    // The command line wins over the settings file, which is read only when --ads is absent.
    if (!InstallAdNetwork(engine, cl.Has("ads") ? cl.Text("ads") : GameSettings::Load().ads, error)) return false;
    qf::InstallOutsideServices(engine, cl.Has("from-notification"));
    // Without a render system the antialiasing setting is skipped and setup goes on.
    if (auto* render = engine.GetSystem<qf::RenderSystem>())
      render->SetMultisampling(qf::PlayerPrefs::GetInt(kAntialiasing, qf::RenderOptions::kAutoSamples));
    InstallGameServices(engine);
    InstallRoomClient(engine);
    if (cl.Has("lang")) qf::SystemLocale::SetOverride(cl.Text("lang"));
    qf::Analytics::SetSink(std::make_shared<qf::JsonLinesAnalyticsSink>(qf::DataDir::File("analytics.jsonl"),
                                                                         cl.Has("analytics-stdout")));
    // A course opened directly skips the start-up scene: it still gets the player's language.
    if (cl.Has("level") || cl.Has("store")) qf::BuildBatch([] { CreateTranslationManager(); });
    // The mode falls back to "fixed", so time trial is chosen only when --mode time was given.
    if (cl.Has("level")) SetUpDirectLevel(engine, cl.Int("level"), cl.Text("mode", "fixed") == "time", cl.Has("autoplay"), cl.Has("json"));
    if (cl.Has("render-sounds")) {
      std::string dir = cl.Text("render-sounds");
      if (!qf::Synth::RenderAllTo(dir, error)) return false;
      std::printf("sounds written to %s\n", dir.c_str());
      qf::Application::Quit(0);
    }
    RegisterScenes();
    return true;
  };
  def.shutdown = [](qf::Engine& engine) { EndFlows(engine); };
  // The first match wins: a level goes before the store, and the store before the test scene.
  // Scene 0 is the normal start.
  def.firstSceneFor = [](const qf::CommandLine& cl) {
    if (cl.Has("level")) return kCourseSceneIndex;
    if (cl.Has("store")) return kStoreSceneIndex;
    return cl.Has("test-scene") ? kTestSceneIndex : 0;
  };
  return def;
}

}  // namespace game
