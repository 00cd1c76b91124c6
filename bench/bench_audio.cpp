// Cost of making the game's sounds: rendering with the synthesiser against loading the same
// sound from the Ogg Vorbis cache, which is what every start after the first does (all of it on
// the sound bank's worker thread).
//
// BM_RenderEffect/<i>     render effect number i of Synth::EffectNames (hit, drop, applause, ...)
// BM_LoadCachedEffect/<i> decode the same effect from its cached file
// BM_RenderMusic/<i>      render music track i (menu tracks first, then course tracks)
// BM_EncodeMusic/<i>      encode that track for the cache
// BM_LoadCachedMusic/<i>  decode that track from its cached file
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth/synth.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/sounds.h"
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
  const std::string path = CacheDir() + "/" + name + ".ogg";
  if (!std::filesystem::exists(path))
    qf::WriteOggVorbis(path, s.samples.data(), s.samples.size() / s.channels, s.sampleRate, s.channels,
                       qf::SoundBank::kCacheQuality, nullptr);
  return path;
}

qf::AudioClipPtr Decode(const std::string& path) {
  qf::WavData d;
  if (!qf::ReadOggVorbis(path, &d, nullptr)) return nullptr;
  return qf::AudioClip::FromPcm16(std::move(d.pcm), d.sampleRate, d.channels, path);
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
  for (auto _ : state) benchmark::DoNotOptimize(Decode(path));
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

void BM_EncodeMusic(benchmark::State& state) {
  const auto [kind, index] = Track(static_cast<int>(state.range(0)));
  state.SetLabel(qf::Synth::MusicName(kind, index));
  qf::SynthSound s;
  qf::Synth::RenderMusic(kind, index, &s);
  std::vector<unsigned char> bytes;
  for (auto _ : state) {
    qf::EncodeOggVorbis(s.samples.data(), s.samples.size() / s.channels, s.sampleRate, s.channels,
                        qf::SoundBank::kCacheQuality, &bytes, nullptr);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadCachedMusic(benchmark::State& state) {
  const auto [kind, index] = Track(static_cast<int>(state.range(0)));
  const std::string name = qf::Synth::MusicName(kind, index);
  state.SetLabel(name);
  qf::SynthSound s;
  qf::Synth::RenderMusic(kind, index, &s);
  const std::string path = Cached(name, s);
  for (auto _ : state) benchmark::DoNotOptimize(Decode(path));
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
BENCHMARK(BM_EncodeMusic)->Apply(MusicArgs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadCachedMusic)->Apply(MusicArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(CacheDir());
  return 0;
}
