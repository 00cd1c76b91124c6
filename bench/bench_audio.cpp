// Cost of making the game's sounds: rendering with the synthesiser against loading the same
// sound from the WAV cache, which is what every start after the first does.
//
// BM_RenderEffect/<i>     render effect number i of Synth::EffectNames (hit, drop, applause, ...)
// BM_LoadCachedEffect/<i> read the same effect back from its cached WAV file
// BM_RenderMusic/<i>      render music track i (menu tracks first, then course tracks)
// BM_LoadCachedMusic/<i>  read that track back from its cached WAV file
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth/synth.h"
#include "platform/audio/wav.h"

namespace {

const std::string& CacheDir() {
  static std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qf-bench-audio-XXXXXX").string();
    return std::string(mkdtemp(tmpl.data()));
  }();
  return dir;
}

std::pair<std::string, int> Track(int i) {
  const int menus = qf::Synth::MusicCount("menu");
  return i < menus ? std::pair<std::string, int>{"menu", i} : std::pair<std::string, int>{"course", i - menus};
}

std::string Cached(const std::string& name, const qf::SynthSound& s) {
  const std::string path = CacheDir() + "/" + name + ".wav";
  if (!std::filesystem::exists(path)) {
    const auto pcm = qf::FloatToPcm16(s.samples);
    qf::WriteWav(path, pcm.data(), pcm.size() / s.channels, s.sampleRate, s.channels, nullptr);
  }
  return path;
}

void BM_RenderEffect(benchmark::State& state) {
  const std::string& name = qf::Synth::EffectNames()[static_cast<size_t>(state.range(0))];
  state.SetLabel(name);
  for (auto _ : state) {
    qf::SynthSound s;
    qf::Synth::RenderEffect(name, &s);
    benchmark::DoNotOptimize(s.samples.data());
  }
}

void BM_LoadCachedEffect(benchmark::State& state) {
  const std::string& name = qf::Synth::EffectNames()[static_cast<size_t>(state.range(0))];
  state.SetLabel(name);
  qf::SynthSound s;
  qf::Synth::RenderEffect(name, &s);
  const std::string path = Cached(name, s);
  for (auto _ : state) benchmark::DoNotOptimize(qf::AudioClip::FromWav(path));
}

void BM_RenderMusic(benchmark::State& state) {
  const auto [kind, index] = Track(static_cast<int>(state.range(0)));
  state.SetLabel(qf::Synth::MusicName(kind, index));
  for (auto _ : state) {
    qf::SynthSound s;
    qf::Synth::RenderMusic(kind, index, &s);
    benchmark::DoNotOptimize(s.samples.data());
  }
}

void BM_LoadCachedMusic(benchmark::State& state) {
  const auto [kind, index] = Track(static_cast<int>(state.range(0)));
  const std::string name = qf::Synth::MusicName(kind, index);
  state.SetLabel(name);
  qf::SynthSound s;
  qf::Synth::RenderMusic(kind, index, &s);
  const std::string path = Cached(name, s);
  for (auto _ : state) benchmark::DoNotOptimize(qf::AudioClip::FromWav(path));
}

void EffectArgs(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < qf::Synth::EffectNames().size(); ++i) b->Arg(static_cast<int>(i));
}
void MusicArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < qf::Synth::MusicCount("menu") + qf::Synth::MusicCount("course"); ++i) b->Arg(i);
}

}  // namespace

BENCHMARK(BM_RenderEffect)->Apply(EffectArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCachedEffect)->Apply(EffectArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMusic)->Apply(MusicArgs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadCachedMusic)->Apply(MusicArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(CacheDir());
  return 0;
}
