// The music player: playlists switch only when the kind of scene changes, tracks follow one
// another and wrap; the generated playlists fill from the sound bank's worker and the menu music
// starts once its track arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "flow/music_manager.h"
#include "flow/music_system.h"
#include "platform/audio/audio.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

AudioClipPtr Tone(const std::string& name, float seconds) {
  return AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f), 8000, 1, name);
}

// Scenes 2 menu, 3 store (menu music), 4 course, 1 without a music manager.
void RegisterMusicScenes() {
  auto with = [](Music_Manager::Scene_Type type) {
    return [type] {
      GameObject* cam = GameObject::Create("Main Camera");
      cam->SetTag("MainCamera");
      cam->AddComponent<Music_Manager>()->SceneType = type;
    };
  };
  auto none = [] { GameObject::Create("Main Camera")->SetTag("MainCamera"); };
  SceneManager::SetBuildOrder({{"Splash", none}, {"StartUp", none}, {"MainMenu", with(Music_Manager::Scene_Type::Menu)},
                               {"Store", with(Music_Manager::Scene_Type::Menu)},
                               {"GamePlay", with(Music_Manager::Scene_Type::Gameplay)}});
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Install(engine, true);
    RegisterMusicScenes();
    GameObject* go = GameObject::Create("MusicPlayer");
    DontDestroyOnLoad(go);
    BuildBatch([&] {
      source = go->AddComponent<AudioSource>();
      music = go->AddComponent<Music_System>();
      music->AS = source;
      for (int i = 0; i < 3; ++i) music->MusicsMenu.push_back(Tone("menu" + std::to_string(i), 0.5f));
      for (int i = 0; i < 2; ++i) music->MusicsGameplay.push_back(Tone("course" + std::to_string(i), 0.5f));
    });
  }
  void Load(int index) {
    SceneManager::LoadScene(index);
    engine.RunFrames(2);
  }
  Engine engine;
  AudioSource* source = nullptr;
  Music_System* music = nullptr;
};

TEST_F(MusicTest, MenuToStoreKeepsTheTrackAndCourseStartsItsFirst) {
  Load(2);
  EXPECT_EQ(music->currentlyPlaying, Music_Manager::Scene_Type::Menu);
  EXPECT_EQ(source->clip, music->MusicsMenu[0]);
  EXPECT_TRUE(source->isPlaying());
  engine.RunSeconds(0.6f);  // track 0 ends, track 1 follows
  ASSERT_EQ(source->clip, music->MusicsMenu[1]);
  Load(3);
  EXPECT_EQ(source->clip, music->MusicsMenu[1]) << "the store keeps the menu track";
  Load(2);
  EXPECT_EQ(source->clip, music->MusicsMenu[1]);
  EXPECT_EQ(music->currentMenuTrack(), 1);
  Load(4);
  EXPECT_EQ(music->currentlyPlaying, Music_Manager::Scene_Type::Gameplay);
  EXPECT_EQ(source->clip, music->MusicsGameplay[0]);
  engine.RunSeconds(0.6f);
  Load(4);  // restart of the course
  EXPECT_EQ(source->clip, music->MusicsGameplay[1]);
  Load(2);
  EXPECT_EQ(source->clip, music->MusicsMenu[0]) << "back in the menu: the menu list from its start";
}

TEST_F(MusicTest, FourthTrackOfThreeIsTheFirstAgain) {
  Load(2);
  std::vector<AudioClipPtr> played{source->clip};
  while (played.size() < 4 && engine.RunUntil([&] { return source->clip != played.back(); }, 2.0f))
    played.push_back(source->clip);
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played[1], music->MusicsMenu[1]);
  EXPECT_EQ(played[2], music->MusicsMenu[2]);
  EXPECT_EQ(played[3], music->MusicsMenu[0]);
}

TEST_F(MusicTest, SceneWithoutMusicManagerLetsTheTrackEndWithoutANext) {
  Load(2);
  Load(1);
  EXPECT_EQ(source->clip, music->MusicsMenu[0]);
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip, music->MusicsMenu[0]);
  Load(3);  // a menu-music scene again: same kind, so nothing restarts, but the next track follows
  engine.RunFrames(2);
  EXPECT_EQ(source->clip, music->MusicsMenu[1]);
}

TEST_F(MusicTest, TracksThatArriveAfterTheMenuStartFromTheFirst) {
  // The generated tracks reach the playlist from a worker: the menu may open before any of them.
  std::vector<AudioClipPtr> menu = music->MusicsMenu;
  music->MusicsMenu.clear();
  Load(2);
  EXPECT_FALSE(source->isPlaying());
  music->MusicsMenu = {menu[0], menu[1]};  // two arrive in one frame
  engine.RunFrames(1);
  EXPECT_EQ(source->clip, menu[0]);
  EXPECT_EQ(music->currentMenuTrack(), 0);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, GeneratedPlaylistsFillAsTheWorkerDeliversAndTheMenuMusicStarts) {
  music->LoadGeneratedPlaylists();
  EXPECT_TRUE(music->MusicsMenu.empty()) << "nothing is loaded or rendered on the main thread";
  Load(2);
  const size_t all = static_cast<size_t>(Sounds::MusicCount("menu") + Sounds::MusicCount("course"));
  // The worker runs in real time; frames are cheap, so wait between them.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (music->MusicsMenu.size() + music->MusicsGameplay.size() < all && std::chrono::steady_clock::now() < until) {
    engine.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(music->MusicsMenu.size() + music->MusicsGameplay.size(), all);
  engine.RunFrames(2);
  ASSERT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, music->MusicsMenu[0]);
  EXPECT_EQ(source->clip->name(), "music_menu_0");
  EXPECT_EQ(music->MusicsGameplay[0]->name(), "music_course_0");
}

}  // namespace
}  // namespace flowtest
