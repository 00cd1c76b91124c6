/*
 * Maps effect names and track indexes to the functions that render them, then brings the result to
 * its final level. Effects go through a table lookup, the recipe and FinishEffect; music goes
 * through FindTrack and RenderTrack and is only levelled. RenderAllTo runs both paths for the
 * whole catalogue and writes each result as a WAV file.
 */
#include "platform/audio/synth/synth.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/audio/synth/music.h"
#include "platform/audio/synth/sound_fx.h"
#include "platform/audio/wav.h"

namespace qf {
namespace {

using Recipe = synth::Rendered (*)();

// Both the lookup and EffectNames read this table, so one entry here adds an effect everywhere.
// Names must be unique, as the first match wins, and they also become file names in RenderAllTo.
const std::vector<std::pair<std::string, Recipe>>& Table() {
  static const std::vector<std::pair<std::string, Recipe>> kTable = {
      {"hit", synth::Hit},         {"drop", synth::Drop},       {"applause", synth::Applause},
      {"fall", synth::Fall},       {"click", synth::Click},     {"coin", synth::Coin},
      {"booster", synth::Booster}, {"portal", synth::Portal},   {"glass", synth::Glass},
      {"bounce", synth::Bounce},   {"whoosh", synth::Whoosh},   {"countdown", synth::Countdown},
      {"countdown_go", synth::CountdownGo}, {"win", synth::Win}, {"lose", synth::Lose},
  };
  return kTable;
}

// Highpass against DC and rumble, short fades so no sound starts or stops on a step, then the level.
void FinishEffect(synth::Rendered& r) {
  // Each channel gets its own filter, since the samples are interleaved and a shared state would
  // leak one side into the other.
  for (int c = 0; c < r.channels; ++c) {
    synth::OnePole hp;
    hp.Lowpass(20.0f);
    for (size_t i = c; i < r.samples.size(); i += r.channels) r.samples[i] = hp.High(r.samples[i]);
  }
  synth::RemoveDc(r.samples, r.channels);
  synth::FadeEdges(r.samples, r.channels, 0.0005f, 0.01f);
  // Levelling comes last because the filter, the DC removal and the fades all change the peak.
  synth::NormalizePeak(r.samples, r.peakDb);
}

}  // namespace

const std::vector<std::string>& Synth::EffectNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> n;
    for (auto& [name, fn] : Table()) n.push_back(name);
    return n;
  }();
  return kNames;
}

bool Synth::HasEffect(std::string_view name) {
  const auto& t = Table();
  return std::any_of(t.begin(), t.end(), [&](const auto& e) { return e.first == name; });
}

// An unknown name leaves out untouched.
bool Synth::RenderEffect(std::string_view name, SynthSound* out) {
  for (auto& [n, fn] : Table()) {
    if (n != name) continue;
    synth::Rendered r = fn();
    FinishEffect(r);
    out->samples = std::move(r.samples);
    out->channels = r.channels;
    out->sampleRate = kSampleRate;
    return true;
  }
  return false;
}

int Synth::MusicCount(std::string_view kind) { return synth::TrackCount(kind); }

bool Synth::RenderMusic(std::string_view kind, int index, SynthSound* out) {
  const synth::TrackRecipe* recipe = synth::FindTrack(kind, index);
  if (!recipe) return false;
  synth::Rendered r = synth::RenderTrack(*recipe);
  // No filter or edge fades as for effects: a fade would be heard as a dip each time the loop
  // comes round.
  synth::NormalizePeak(r.samples, r.peakDb);
  out->samples = std::move(r.samples);
  out->channels = r.channels;
  out->sampleRate = kSampleRate;
  return true;
}

std::string Synth::MusicName(std::string_view kind, int index) {
  return "music_" + std::string(kind) + "_" + std::to_string(index);
}

bool Synth::RenderAllTo(const std::string& folder, std::string* error) {
  std::error_code ec;
  // A folder that already exists is not an error.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create " + folder + ": " + ec.message();
    return false;
  }
  auto write = [&](const std::string& name, const SynthSound& s) {
    // Samples are interleaved, so dividing by the channel count below gives frames.
    const std::vector<int16_t> pcm = FloatToPcm16(s.samples);
    return WriteWav(folder + "/" + name + ".wav", pcm.data(), pcm.size() / s.channels, s.sampleRate, s.channels, error);
  };
  SynthSound s;
  // The first failure ends the run; files already written stay in the folder.
  for (const std::string& name : EffectNames())
    if (!RenderEffect(name, &s) || !write(name, s)) return false;
  for (const char* kind : {"menu", "course"})
    for (int i = 0; i < MusicCount(kind); ++i)
      if (!RenderMusic(kind, i, &s) || !write(MusicName(kind, i), s)) return false;
  return true;
}

}  // namespace qf
