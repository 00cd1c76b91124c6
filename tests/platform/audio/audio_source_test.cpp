// Sources, the music player and the mixers, headless: the null mixer keeps time so that "is it
// playing" answers as a player would hear it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/audio/audio.h"
#include "platform/audio/null_mixer.h"
#include "platform/core/core.h"
#include "tests/platform/audio/audio_test_util.h"

using namespace qf;
using qf::testing::LogCapture;

namespace {

// Builds a clip at 1000 frames per second, so lengths are easy to reckon: 0.5 s mono is 500
// samples and 1 s stereo is 2000. The cast comes before multiplying by the channels, so the buffer
// holds whole frames.
AudioClipPtr Silence(float seconds, int channels = 1) {
  return AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(seconds * 1000) * channels, 0.0f), 1000,
                                channels, "silence");
}

// Members initialise in declaration order, so the engine must stay above the audio system, and
// that above the mixer reference. The reference cast throws if the installed mixer is not the null
// one, so a wrong setup fails before any test body runs.
class AudioFixture : public ::testing::Test {
 protected:
  Engine engine;
  AudioSystem* audio = AudioSystem::Install(engine, true);
  NullMixer& mixer = dynamic_cast<NullMixer&>(audio->mixer());

  // The clip is assigned after the component is added to an active object, so tests start playback
  // themselves. A null clip is accepted for sources that play only one-shots.
  AudioSource* MakeSource(AudioClipPtr clip, const std::string& name = "speaker") {
    GameObject* go = GameObject::Create(name);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = std::move(clip);
    return src;
  }
};

}  // namespace

TEST_F(AudioFixture, PlayingFollowsTheClipLengthInGameTime) {
  struct Case {
    const char* what;
    float length, pitch;
    bool loop;
    float after;
    bool playing;
  };
  // A clip lasts its length divided by its pitch: 0.5 s at pitch 2 ends at 0.25 s, before the
  // check at 0.3 s, while at pitch 0.5 it lasts 1 s and is still heard at 0.9 s.
  const std::vector<Case> cases = {
      {"midway", 0.5f, 1.0f, false, 0.4f, true},
      {"past the end", 0.5f, 1.0f, false, 0.6f, false},
      {"double speed ends at half the length", 0.5f, 2.0f, false, 0.3f, false},
      {"half speed lasts twice as long", 0.5f, 0.5f, false, 0.9f, true},
      {"a loop keeps going", 0.5f, 1.0f, true, 3.0f, true},
  };
  for (const Case& c : cases) {
    AudioSource* src = MakeSource(Silence(c.length));
    src->pitch = c.pitch;
    src->loop = c.loop;
    src->Play();
    EXPECT_TRUE(src->isPlaying()) << c.what;
    engine.RunSeconds(c.after);
    EXPECT_EQ(src->isPlaying(), c.playing) << c.what;
    // Stopping also ends the looping and half-speed voices, which the voice count after the loop
    // relies on.
    src->Stop();
    EXPECT_FALSE(src->isPlaying()) << c.what;
  }
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioFixture, SoundsKeepPlayingWhileTheGameIsFrozen) {
  AudioSource* src = MakeSource(Silence(0.5f));
  src->Play();
  // With the scale at 0 the mixer must still advance by the full 0.6 s, which is past the end of
  // the 0.5 s clip.
  Time::SetTimeScale(0.0f);
  engine.RunSeconds(0.6f);
  EXPECT_FALSE(src->isPlaying()) << "sound runs in real time, like the speaker would";
}

TEST_F(AudioFixture, PlayRestartsAndPauseHoldsThePosition) {
  AudioSource* src = MakeSource(Silence(1.0f));
  src->Play();
  engine.RunSeconds(0.7f);
  // Without a restart the two runs would add up to 1.4 s and the 1 s clip would have ended.
  src->Play();  // from the start again
  engine.RunSeconds(0.7f);
  EXPECT_TRUE(src->isPlaying());
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  // The pause outlasts the 0.3 s left in the clip, so a position that kept moving would show up as
  // a finished sound. After resuming, 0.4 s is enough to reach the end.
  engine.RunSeconds(2.0f);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  engine.RunSeconds(0.4f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, DeactivatingOrDestroyingTheObjectStopsItsSounds) {
  AudioSource* a = MakeSource(Silence(5.0f), "a");
  a->loop = true;
  a->Play();
  a->PlayOneShot(Silence(5.0f));
  // The looping main clip and the one-shot each hold a voice, and deactivating has to release
  // both.
  EXPECT_EQ(mixer.activeVoices(), 2);
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(mixer.activeVoices(), 0);

  // Deactivating a parent silences the children too.
  GameObject* parent = GameObject::Create("parent");
  AudioSource* child = MakeSource(Silence(5.0f), "child");
  child->transform()->SetParent(parent->transform(), false);
  child->Play();
  parent->SetActive(false);
  EXPECT_EQ(mixer.activeVoices(), 0);

  AudioSource* b = MakeSource(Silence(5.0f), "b");
  b->Play();
  Destroy(b->gameObject());
  // Destruction is checked after a frame has run, whereas the deactivations above must silence the
  // source immediately.
  engine.RunFrames(1);
  EXPECT_EQ(mixer.activeVoices(), 0);

  // Disabling just the component does the same.
  AudioSource* c = MakeSource(Silence(5.0f), "c");
  c->Play();
  c->SetEnabled(false);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioFixture, PlayOnAwakeStartsEachTimeTheSourceComesBack) {
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
  // Batching lets the clip and the flag be set before the source wakes. Added to an active object
  // outside a batch, it could wake with neither.
  BuildBatch([&] {
    go = GameObject::Create("ambience");
    src = go->AddComponent<AudioSource>();
    src->clip = Silence(5.0f);
    src->playOnAwake = true;
  });
  EXPECT_TRUE(src->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioFixture, PlayOnAnInactiveSourceWarnsAndDoesNothing) {
  AudioSource* src = MakeSource(Silence(1.0f));
  src->gameObject()->SetActive(false);
  // The capture has to exist before the two calls, or their warning would be missed.
  LogCapture log;
  src->Play();
  src->PlayOneShot(Silence(1.0f));
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(AudioFixture, VolumeAndMuteReachThePlayingVoiceAtOnce) {
  AudioSource* src = MakeSource(Silence(2.0f));
  src->SetVolume(0.8f);
  src->Play();
  // A one-shot's own scale is multiplied by the source volume: 0.8 * 0.5 gives 0.4, and after the
  // change below 0.25 * 0.5 gives 0.125. The scale therefore has to be remembered for as long as
  // the voice plays.
  src->PlayOneShot(Silence(2.0f), 0.5f);
  ASSERT_EQ(mixer.activeVoices(), 2);
  // Voice ids are handed out in order; the main clip's voice comes first.
  const VoiceId main = 1, shot = 2;
  EXPECT_FLOAT_EQ(mixer.VolumeOf(main), 0.8f);
  EXPECT_FLOAT_EQ(mixer.VolumeOf(shot), 0.4f);

  src->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(mixer.VolumeOf(main), 0.25f);
  EXPECT_FLOAT_EQ(mixer.VolumeOf(shot), 0.125f);

  // Muting silences the voice without overwriting the source volume, so unmuting brings back 0.25.
  src->SetMute(true);
  EXPECT_FLOAT_EQ(mixer.VolumeOf(main), 0.0f);
  src->SetMute(false);
  EXPECT_FLOAT_EQ(mixer.VolumeOf(main), 0.25f);

  // A volume of 0 plays silently: the sound still runs its course.
  src->SetVolume(0.0f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(mixer.VolumeOf(main), 0.0f);
  // Volumes are clamped to the range 0 to 1, so 7 becomes 1 and -1 becomes 0.
  src->SetVolume(7.0f);
  EXPECT_FLOAT_EQ(src->volume(), 1.0f);
  src->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(src->volume(), 0.0f);
}

// The source has no main clip, and one clip object is shared by three voices at once. Stop must
// end one-shots even though isPlaying reports false for them.
TEST_F(AudioFixture, OneShotsOverlapAndStopEndsThemAll) {
  AudioSource* src = MakeSource(nullptr);
  AudioClipPtr blip = Silence(0.3f);
  for (int i = 0; i < 3; ++i) src->PlayOneShot(blip);
  EXPECT_EQ(mixer.activeVoices(), 3);
  EXPECT_FALSE(src->isPlaying()) << "one-shots are not the main clip";
  src->Play();  // no clip: nothing starts, nothing breaks
  src->Stop();
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioFixture, VoicesBeyondTheLimitReplaceTheOldestOneShot) {
  AudioSource* src = MakeSource(Silence(10.0f));
  src->loop = true;
  src->Play();
  // With the main clip this asks for kVoices + 6 voices, so six one-shots have to give way. The
  // main clip is the oldest voice of all, so dropping purely by age would remove it first.
  for (int i = 0; i < AudioSystem::kVoices + 5; ++i) src->PlayOneShot(Silence(10.0f));
  EXPECT_EQ(mixer.activeVoices(), AudioSystem::kVoices);
  EXPECT_TRUE(src->isPlaying()) << "the looping main clip is never the one dropped";
}

TEST_F(AudioFixture, PausingTheSystemHoldsEverything) {
  AudioSource* src = MakeSource(Silence(0.5f));
  src->Play();
  audio->SetPaused(true);
  // The hold is four times the clip's length, so the sound survives only if the mixer's clock
  // stops too.
  engine.RunSeconds(2.0f);
  audio->SetPaused(false);
  EXPECT_TRUE(src->isPlaying());
  engine.RunSeconds(0.6f);
  EXPECT_FALSE(src->isPlaying());
}

// Nothing installs audio here: playing a source is enough to bring up a silent system in the
// engine. A later Install returns that same system instead of replacing it.
TEST(AudioSystemInstall, SourceInAnEngineWithoutAudioGetsANullMixer) {
  Engine engine;
  LogCapture log;
  auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
  src->clip = Silence(1.0f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  ASSERT_NE(engine.GetSystem<AudioSystem>(), nullptr);
  EXPECT_TRUE(engine.GetSystem<AudioSystem>()->isNull());
  EXPECT_EQ(AudioSystem::Install(engine, true), engine.GetSystem<AudioSystem>()) << "installed once";
}

// Each part has its own scope, so the first engine is gone before the driver name changes and the
// second one looks for a device.
TEST(AudioSystemInstall, DeviceWhenThereIsOneAndSilenceWhenNot) {
  // The dummy driver stands in for a sound card; a driver that does not exist means no device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    Engine engine;
    AudioSystem* audio = AudioSystem::Install(engine, false);
    ASSERT_FALSE(audio->isNull()) << audio->mixer().description();
    auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
    src->clip = AudioClip::FromSamples(std::vector<float>(22050, 0.1f), 22050, 1, "tone");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->SetVolume(0.3f);
    src->pitch = 1.5f;
    src->PlayOneShot(src->clip);
    // Counts the main clip and the one-shot; the music starts only afterwards.
    EXPECT_EQ(audio->mixer().activeVoices(), 2);
    audio->music().Play(src->clip, true);
    EXPECT_TRUE(audio->music().isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    // A second engine in the same process cannot share the device and falls back quietly.
    Engine other;
    LogCapture log;
    EXPECT_TRUE(AudioSystem::Install(other, false)->isNull());
    EXPECT_TRUE(log.Contains("in use"));
    // Makes the first engine current again while both still exist; the second, declared later, is
    // destroyed first.
    engine.MakeCurrent();
  }
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    Engine engine;
    LogCapture log;
    EXPECT_TRUE(AudioSystem::Install(engine, false)->isNull());
    EXPECT_TRUE(log.Contains("no sound device"));
  }
  // The variable belongs to the whole process, so leaving it set would affect later tests.
  unsetenv("SDL_AUDIODRIVER");
}

// Voice ids count up from 1 across all tracks, so adding or removing a Play call here shifts the
// ids used below.
TEST_F(AudioFixture, MusicPlaysLoopsAndCrossFades) {
  MusicPlayer& music = audio->music();
  AudioClipPtr first = Silence(1.0f, 2), second = Silence(1.0f, 2);
  music.SetVolume(0.5f);
  music.Play(first, false);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.currentClip(), first);
  engine.RunSeconds(1.1f);
  EXPECT_FALSE(music.isPlaying()) << "a track played without loop ends";
  EXPECT_EQ(music.currentClip(), nullptr);

  music.Play(first, true);
  engine.RunSeconds(3.0f);
  EXPECT_TRUE(music.isPlaying());
  const VoiceId firstVoice = 2;  // the second track started so far
  EXPECT_FLOAT_EQ(mixer.VolumeOf(firstVoice), 0.5f);

  music.Play(second, true, 1.0f);
  EXPECT_EQ(music.currentClip(), second);
  const VoiceId secondVoice = 3;
  // Halfway through the 1 s fade both tracks sit at half the music volume, 0.5 * 0.5 = 0.25. The
  // tolerance allows for the fade moving in frame steps.
  engine.RunSeconds(0.5f);
  EXPECT_NEAR(mixer.VolumeOf(firstVoice), 0.25f, 0.03f);
  EXPECT_NEAR(mixer.VolumeOf(secondVoice), 0.25f, 0.03f);
  // Brings the total to 1.1 s, just past the end of the fade.
  engine.RunSeconds(0.6f);
  EXPECT_FALSE(mixer.IsActive(firstVoice)) << "the old track is released once faded out";
  EXPECT_FLOAT_EQ(mixer.VolumeOf(secondVoice), 0.5f);

  music.SetVolume(0.2f);
  EXPECT_FLOAT_EQ(mixer.VolumeOf(secondVoice), 0.2f);

  // The player reports silence immediately, but the voice stays active until the 0.5 s fade has
  // run, so the mixer has to be asked separately.
  music.Stop(0.5f);
  EXPECT_FALSE(music.isPlaying()) << "stopping counts at once, the fade is only heard";
  EXPECT_TRUE(mixer.IsActive(secondVoice));
  engine.RunSeconds(0.6f);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioFixture, MusicCarriesOnAcrossSceneLoads) {
  engine.SetBuildOrder({{"a", [] { GameObject::Create("a"); }}, {"b", [] { GameObject::Create("b"); }}});
  SceneManager::LoadScene(0);
  engine.RunFrames(1);
  // The track is long and looping, so if it falls silent, only the scene change can be the cause.
  audio->music().Play(Silence(10.0f, 2), true);
  SceneManager::LoadScene(1);
  engine.RunFrames(2);
  EXPECT_TRUE(audio->music().isPlaying());
}
