#include "platform/audio/synth/music.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace qf::synth {
namespace {

constexpr TrackRecipe kMenu[] = {
    {true, 101, 100.0f, 65, {0, 5, 1, 4}, {3, 2, 5, 4}, Instrument::Vibes},
    {true, 202, 104.0f, 62, {0, 3, 1, 4}, {5, 1, 3, 4}, Instrument::Flute},
};
constexpr TrackRecipe kCourse[] = {
    {false, 303, 118.0f, 60, {0, 4, 5, 3}, {3, 4, 2, 5}, Instrument::Pulse},
    {false, 404, 124.0f, 67, {5, 3, 0, 4}, {3, 0, 4, 5}, Instrument::Square},
    {false, 505, 110.0f, 57, {0, 2, 3, 4}, {5, 3, 1, 4}, Instrument::Ocarina},
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kSteps = 16;  // sixteenths per bar

int Mod(int a, int n) { return ((a % n) + n) % n; }
int FloorDiv(int a, int n) { return (a - Mod(a, n)) / n; }
int ScaleNote(int key, int degree) { return key + 12 * FloorDiv(degree, 7) + kMajor[Mod(degree, 7)]; }
bool IsChordTone(int degree, int chord, bool sevenths) {
  const int d = Mod(degree - chord, 7);
  return d == 0 || d == 2 || d == 4 || (sevenths && d == 6);
}
bool IsPentatonic(int degree) {
  const int d = Mod(degree, 7);
  return d != 3 && d != 6;
}

enum Bus { kDrums, kBass, kChords, kLead, kArp, kBusCount };

struct Event {
  double start;  // seconds
  double length;
  float midi;
  float velocity;
  Instrument instrument;
  Bus bus;
  float pan;
};

struct MelNote {
  int pos;  // sixteenths from the section start
  int len;
  int degree;
};

using Rhythm = std::vector<std::pair<int, int>>;  // (position, length) in sixteenths over two bars

const std::vector<Rhythm>& Rhythms(bool lounge) {
  static const std::vector<Rhythm> kLounge = {
      {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}, {16, 4}, {20, 4}, {24, 8}},
      {{0, 6}, {6, 2}, {8, 4}, {12, 4}, {16, 6}, {22, 2}, {24, 8}},
      {{0, 8}, {8, 4}, {12, 2}, {14, 2}, {16, 10}, {28, 4}},
      {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}, {18, 2}, {20, 2}, {22, 2}, {24, 8}},
  };
  static const std::vector<Rhythm> kChip = {
      {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}, {16, 4}, {20, 4}, {24, 8}},
      {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 8}, {26, 2}, {28, 4}},
      {{0, 3}, {3, 3}, {6, 2}, {8, 8}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
      {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}, {18, 2}, {20, 2}, {22, 2}, {24, 6}},
  };
  return lounge ? kLounge : kChip;
}

class Composer {
 public:
  explicit Composer(const TrackRecipe& r) : r_(r), rng_(r.seed), step_(60.0 / r.bpm / 4.0) {
    for (int bar = 0; bar < kBars; ++bar) {
      const int section = bar / 4;
      chords_[bar] = (section == 2 ? r.progB : r.progA)[bar % 4];
    }
    chords_[kBars - 1] = 4;  // the last bar turns round on the dominant, back into bar one
  }

  std::vector<Event> Write() {
    for (int bar = 0; bar < kBars; ++bar) {
      Drums(bar);
      BassLine(bar);
      Harmony(bar);
      const int section = bar / 4;
      if (section == 0 || section == 2) Arpeggio(bar, section == 0 ? 1.0f : 0.6f);
    }
    Melodies();
    return std::move(events_);
  }

 private:
  // Start time of a sixteenth, swung in the lounge style (the off-beat eighth comes late).
  double At(int bar, double step) const {
    double s = step;
    if (r_.lounge) {
      const double inBeat = std::fmod(step, 4.0);
      if (std::fabs(inBeat - 2.0) < 1e-6) s += 0.62;
    }
    return (bar * kSteps + s) * step_;
  }

  void Add(int bar, double step, double len, float midi, float vel, Instrument ins, Bus bus, float pan,
           float jitter = 0.004f) {
    const double t = std::max(0.0, At(bar, step) + rng_.Range(0.0f, jitter));
    const float v = std::clamp(vel * rng_.Range(0.92f, 1.05f), 0.05f, 1.0f);
    events_.push_back(Event{t, len * step_, midi, v, ins, bus, pan});
  }

  void Drum(int bar, double step, Instrument ins, float vel, float pan) {
    Add(bar, step, 1.0, 0.0f, vel, ins, kDrums, pan, 0.002f);
  }

  void Drums(int bar) {
    const int section = bar / 4;
    const bool last = bar == kBars - 1;
    if (r_.lounge) {
      Drum(bar, 0, Instrument::SoftKick, 0.8f, 0.0f);
      Drum(bar, 8, Instrument::SoftKick, 0.65f, 0.0f);
      if (!last) Drum(bar, 14, Instrument::SoftKick, 0.35f, 0.0f);
      // 3-2 clave on the rim across each pair of bars.
      const std::vector<int> clave = bar % 2 == 0 ? std::vector<int>{0, 6, 12} : std::vector<int>{4, 8};
      for (int s : clave) Drum(bar, s, Instrument::Rim, 0.42f, 0.2f);
      for (int s = 0; s < kSteps; ++s) {
        double pos = s;
        if (s % 2 == 1) pos += 0.25;
        Drum(bar, pos, Instrument::Shaker, s % 4 == 2 ? 0.16f : 0.09f, -0.35f);
      }
      if (section > 0)
        for (int s : {0, 4, 6, 8, 12, 14}) Drum(bar, s, Instrument::Ride, s % 4 == 0 ? 0.32f : 0.2f, 0.35f);
      if (last) {
        Drum(bar, 12, Instrument::SoftKick, 0.5f, 0.0f);
        Drum(bar, 14, Instrument::Rim, 0.45f, 0.2f);
        Drum(bar, 15, Instrument::Snare, 0.25f, 0.05f);
      }
      return;
    }
    Drum(bar, 0, Instrument::Kick, 0.95f, 0.0f);
    Drum(bar, 8, Instrument::Kick, 0.85f, 0.0f);
    if (bar % 2 == 1 && !last) Drum(bar, 10, Instrument::Kick, 0.6f, 0.0f);
    if ((r_.seed & 1) && bar % 4 == 2) Drum(bar, 6, Instrument::Kick, 0.5f, 0.0f);
    Drum(bar, 4, Instrument::Snare, 0.7f, 0.08f);
    if (!last) Drum(bar, 12, Instrument::Snare, 0.7f, 0.08f);
    const int hatEnd = last ? 12 : kSteps;
    for (int s = 0; s < hatEnd; s += 2) {
      const bool open = s == 14 && bar % 4 == 3;
      Drum(bar, s, open ? Instrument::HatOpen : Instrument::HatClosed, s % 4 == 2 ? 0.5f : 0.32f, -0.3f);
    }
    if (section == 2)
      for (int s = 1; s < kSteps; s += 2) Drum(bar, s, Instrument::HatClosed, 0.16f, -0.3f);
    if (last) {
      const float vel[4] = {0.35f, 0.45f, 0.6f, 0.75f};
      for (int k = 0; k < 4; ++k) Drum(bar, 12 + k, Instrument::Snare, vel[k], 0.08f);
    }
  }

  int BassRoot(int bar, int near) const {
    int n = ScaleNote(r_.key, chords_[bar]);
    while (n > near + 6) n -= 12;
    while (n < near - 6) n += 12;
    while (n < 33) n += 12;
    while (n > 50) n -= 12;
    return n;
  }

  void BassLine(int bar) {
    const int section = bar / 4;
    const int root = BassRoot(bar, bassPrev_);
    if (r_.lounge) {
      if (section == 0) {  // half notes for the intro: root and fifth
        Add(bar, 0, 7, root, 0.85f, Instrument::UprightBass, kBass, 0.0f);
        Add(bar, 8, 7, root + 7 > 50 ? root - 5 : root + 7, 0.7f, Instrument::UprightBass, kBass, 0.0f);
        bassPrev_ = root;
        return;
      }
      // Walking: root, two chord tones, a chromatic step into the next bar's root.
      const int chord = chords_[bar];
      const int third = ScaleNote(r_.key, chord + 2) - ScaleNote(r_.key, chord);
      const int fifth = ScaleNote(r_.key, chord + 4) - ScaleNote(r_.key, chord);
      const int sixth = ScaleNote(r_.key, chord + 5) - ScaleNote(r_.key, chord);
      const int nextRoot = BassRoot((bar + 1) % kBars, root);
      const int beat2 = root + (rng_.Chance(0.5f) ? third : fifth);
      const int beat3 = root + (rng_.Chance(0.6f) ? fifth : sixth);
      const int approach = nextRoot + (rng_.Chance(0.5f) ? -1 : 1);
      const int notes[4] = {root, beat2, beat3, approach};
      for (int b = 0; b < 4; ++b) Add(bar, b * 4, 3.4, notes[b], b == 0 ? 0.9f : 0.7f, Instrument::UprightBass, kBass, 0.0f);
      bassPrev_ = root;
      return;
    }
    static constexpr int kPatternA[8] = {0, 0, 12, 0, 0, 0, 12, 7};
    static constexpr int kPatternB[8] = {0, 12, 7, 12, 0, 12, 7, 12};
    const int* pattern = (section == 2) != ((r_.seed / 100) % 2 == 0) ? kPatternB : kPatternA;
    for (int k = 0; k < 8; ++k) {
      int n = root + pattern[k];
      if (bar == kBars - 1 && k >= 6) n = root + (k == 6 ? 2 : 4);  // climb into the loop start
      Add(bar, k * 2, 1.6, n, k % 2 == 0 ? 0.9f : 0.7f, Instrument::ChipBass, kBass, 0.0f);
    }
    bassPrev_ = root;
  }

  // Chord tones voiced close to the previous voicing within a mid range.
  std::vector<int> Voicing(int bar) {
    const bool sevenths = r_.lounge;
    const int count = sevenths ? 4 : 3;
    std::vector<int> base;
    for (int k = 0; k < count; ++k) base.push_back(ScaleNote(r_.key, chords_[bar] + 2 * k));
    const int lo = r_.lounge ? 53 : 57, hi = r_.lounge ? 72 : 74;
    std::vector<int> best;
    int bestCost = 1 << 30;
    for (int inv = 0; inv < count; ++inv) {
      std::vector<int> v = base;
      for (int k = 0; k < inv; ++k) v[k] += 12;
      std::sort(v.begin(), v.end());
      for (int shift = -24; shift <= 24; shift += 12) {
        std::vector<int> c = v;
        for (int& n : c) n += shift;
        if (c.front() < lo || c.back() > hi) continue;
        int cost = 0;
        if (voicing_.empty()) {
          for (int n : c) cost += std::abs(n - (lo + hi) / 2);
        } else {
          for (size_t k = 0; k < c.size(); ++k) cost += std::abs(c[k] - voicing_[std::min(k, voicing_.size() - 1)]);
        }
        if (cost < bestCost) {
          bestCost = cost;
          best = c;
        }
      }
    }
    if (best.empty()) best = base;
    voicing_ = best;
    return best;
  }

  void Harmony(int bar) {
    const int section = bar / 4;
    const std::vector<int> v = Voicing(bar);
    auto chord = [&](double step, double len, float vel, Instrument ins, float gain) {
      for (size_t k = 0; k < v.size(); ++k)
        Add(bar, step, len, static_cast<float>(v[k]), vel * gain, ins, kChords, -0.3f + 0.2f * k);
    };
    if (r_.lounge) {
      if (section == 0) {
        chord(0, 14, 0.5f, Instrument::EPiano, 1.0f);
        return;
      }
      const bool alt = (r_.seed + bar) % 3 == 0;
      if (alt) {
        chord(0, 3, 0.55f, Instrument::EPiano, 1.0f);
        chord(6, 4, 0.5f, Instrument::EPiano, 1.0f);
        chord(12, 3, 0.42f, Instrument::EPiano, 1.0f);
      } else {
        chord(0, 6, 0.6f, Instrument::EPiano, 1.0f);
        chord(6, 2, 0.42f, Instrument::EPiano, 1.0f);
        chord(10, 5, 0.5f, Instrument::EPiano, 1.0f);
      }
      return;
    }
    if (section == 0 || section == 2) chord(0, 15, 0.55f, Instrument::Pad, 1.0f);
    if (section != 0)
      for (int s : {2, 6, 10, 14}) chord(s, 1.2, 0.5f, Instrument::ChipStab, 1.0f);
  }

  void Arpeggio(int bar, float level) {
    std::vector<int> notes = voicing_;
    for (int& n : notes) n += 12;
    static constexpr int kOrder[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int k = 0; k < 8; ++k) {
      const int idx = kOrder[k] % static_cast<int>(notes.size());
      Add(bar, k * 2, 1.8, static_cast<float>(notes[idx]), (k % 2 == 0 ? 0.7f : 0.5f) * level, Instrument::Pluck, kArp,
          k % 2 == 0 ? -0.45f : 0.45f);
    }
  }

  // Picks the next melody degree: chord tones on strong beats, pentatonic steps between, drifting
  // toward `goal`.
  int NextDegree(int prev, int goal, int chord, bool strong, int lo, int hi) {
    const int dir = goal > prev ? 1 : (goal < prev ? -1 : (rng_.Chance(0.5f) ? 1 : -1));
    if (strong) {
      std::vector<int> cands;
      for (int d = prev - 4; d <= prev + 4; ++d)
        if (d >= lo && d <= hi && IsChordTone(d, chord, r_.lounge) && d != prev - 4 && d != prev + 4) cands.push_back(d);
      if (cands.empty()) return std::clamp(prev, lo, hi);
      std::sort(cands.begin(), cands.end(), [&](int a, int b) {
        return std::abs(a - (prev + dir * 2)) < std::abs(b - (prev + dir * 2));
      });
      return cands[static_cast<size_t>(rng_.Int(std::min<int>(2, static_cast<int>(cands.size()))))];
    }
    int step = rng_.Chance(0.7f) ? 1 : 2;
    if (rng_.Chance(0.2f)) step = -step;
    int d = prev + dir * step;
    for (int guard = 0; !IsPentatonic(d) && guard < 3; ++guard) d += dir;
    if (d < lo || d > hi) d = prev - dir * step;
    while (!IsPentatonic(d)) d -= dir;
    return std::clamp(d, lo, hi);
  }

  // A four-bar phrase: a two-bar motif, then its answer (same rhythm, moved to fit the harmony,
  // ending on a stable tone).
  std::vector<MelNote> Phrase(int firstBar, const Rhythm& rhythm, int center) {
    const int lo = center - 5, hi = center + 6;
    std::vector<MelNote> out;
    int prev = center;
    for (size_t i = 0; i < rhythm.size(); ++i) {
      const auto [pos, len] = rhythm[i];
      const int chord = chords_[firstBar + pos / kSteps];
      const float x = static_cast<float>(pos) / (2 * kSteps);
      const int goal = center + static_cast<int>(std::lround(3.0f * std::sin(kPi * x)));
      prev = NextDegree(prev, goal, chord, pos % 8 == 0 || len >= 6, lo, hi);
      out.push_back(MelNote{pos, len, prev});
    }
    const size_t keep = rhythm.size() * 6 / 10;
    const int answerChord = chords_[firstBar + 2];
    int shift = 0;
    for (int s : {0, -1, 1, -2, 2, -3, 3})
      if (IsChordTone(out[0].degree + s, answerChord, r_.lounge)) {
        shift = s;
        break;
      }
    for (size_t i = 0; i < rhythm.size(); ++i) {
      const auto [pos, len] = rhythm[i];
      const int bar = firstBar + 2 + pos / kSteps;
      const int chord = chords_[bar];
      int d;
      if (i < keep) {
        d = std::clamp(out[i].degree + shift, lo, hi);
        if ((pos % 8 == 0 || len >= 6) && !IsChordTone(d, chord, r_.lounge)) d = Snap(d, chord);
      } else if (i + 1 == rhythm.size()) {
        d = Snap(prev, chord, true);
      } else {
        d = NextDegree(prev, center - 1, chord, pos % 8 == 0, lo, hi);
      }
      prev = d;
      out.push_back(MelNote{pos + 2 * kSteps, len, d});
    }
    return out;
  }

  // The nearest chord tone (only root or third when `stable`).
  int Snap(int d, int chord, bool stable = false) const {
    for (int s : {0, -1, 1, -2, 2, -3, 3}) {
      const int c = Mod(d + s - chord, 7);
      if (c == 0 || c == 2 || (!stable && (c == 4 || (r_.lounge && c == 6)))) return d + s;
    }
    return d;
  }

  void Melodies() {
    const auto& rhythms = Rhythms(r_.lounge);
    const Rhythm& a = rhythms[static_cast<size_t>(rng_.Int(static_cast<int>(rhythms.size())))];
    const Rhythm* b = &rhythms[static_cast<size_t>(rng_.Int(static_cast<int>(rhythms.size())))];
    if (b == &a) b = &rhythms[(static_cast<size_t>(b - rhythms.data()) + 1) % rhythms.size()];
    const int center = 7 + 2;  // the third above the upper tonic
    const std::vector<MelNote> phraseA = Phrase(4, a, center);
    const std::vector<MelNote> phraseB = Phrase(8, *b, center + 2);
    Lead(4, phraseA);
    Lead(8, phraseB);
    // The last section repeats the first tune, its strong notes refitted to that section's chords.
    std::vector<MelNote> reprise = phraseA;
    for (MelNote& n : reprise) {
      const int chord = chords_[12 + n.pos / kSteps];
      if ((n.pos % 8 == 0 || n.len >= 6) && !IsChordTone(n.degree, chord, r_.lounge)) n.degree = Snap(n.degree, chord);
    }
    Lead(12, reprise);
  }

  void Lead(int firstBar, const std::vector<MelNote>& notes) {
    int leadKey = r_.key;
    while (leadKey > 66) leadKey -= 12;
    while (leadKey < 60) leadKey += 12;
    for (const MelNote& n : notes) {
      const int bar = firstBar + n.pos / kSteps;
      const float vel = n.pos % 8 == 0 ? 0.85f : 0.7f;
      Add(bar, n.pos % kSteps, n.len * 0.9, static_cast<float>(ScaleNote(leadKey, n.degree)), vel, r_.lead, kLead, 0.12f);
    }
  }

  const TrackRecipe& r_;
  Rng rng_;
  double step_;
  std::array<int, kBars> chords_{};
  std::vector<Event> events_;
  std::vector<int> voicing_;
  int bassPrev_ = 40;
};

struct BusMix {
  float gain;
  float reverbSend;
};

float InstrumentGain(Instrument i) {
  switch (i) {
    case Instrument::EPiano: return 0.2f;
    case Instrument::Vibes: return 0.34f;
    case Instrument::Flute: return 0.3f;
    case Instrument::Pulse: return 0.17f;
    case Instrument::Square: return 0.2f;
    case Instrument::Ocarina: return 0.3f;
    case Instrument::ChipStab: return 0.11f;
    case Instrument::Pad: return 0.08f;
    case Instrument::Pluck: return 0.3f;
    case Instrument::UprightBass: return 0.55f;
    case Instrument::ChipBass: return 0.42f;
    case Instrument::Kick: return 0.8f;
    case Instrument::SoftKick: return 0.6f;
    case Instrument::Snare: return 0.4f;
    case Instrument::Rim: return 0.35f;
    case Instrument::HatClosed: return 0.2f;
    case Instrument::HatOpen: return 0.17f;
    case Instrument::Shaker: return 0.3f;
    case Instrument::Ride: return 0.22f;
  }
  return 0.2f;
}

bool IsDrum(Instrument i) { return static_cast<int>(i) >= static_cast<int>(Instrument::Kick); }

}  // namespace

const TrackRecipe* FindTrack(std::string_view kind, int index) {
  if (index < 0) return nullptr;
  if (kind == "menu" && index < static_cast<int>(std::size(kMenu))) return &kMenu[index];
  if (kind == "course" && index < static_cast<int>(std::size(kCourse))) return &kCourse[index];
  return nullptr;
}

int TrackCount(std::string_view kind) {
  if (kind == "menu") return static_cast<int>(std::size(kMenu));
  if (kind == "course") return static_cast<int>(std::size(kCourse));
  return 0;
}

float TrackSeconds(const TrackRecipe& recipe) { return kBars * 4 * 60.0f / recipe.bpm; }

namespace {

// The loop is rendered block by block, so a track needs its finished samples and a few small
// buffers, not one full-length buffer per bus (a first start renders the tracks while the game
// runs). Every note draws its noise from a seed of its own, so a note renders the same wherever and
// however often it is rendered. A note that rings past the loop's end continues over its start; the
// echo and the reverb are first run over the loop's last seconds, so what they carry into the
// start is what the end leaves in them.
constexpr size_t kBlock = 4096;
// Longest time a note rings after its key is released (release tails, plucked strings).
constexpr float kMaxRingSeconds = 4.0f;
// How much of the loop's end primes the echo and the reverb; both have died away long before.
constexpr float kWarmUpSeconds = 4.0f;
// Ringing past the end is kept for this long (as the folded tail always was).
constexpr float kTailSeconds = 4.0f;

struct Placed {
  size_t event;
  long at;     // frame the note starts at; negative for the part that rings on over the loop's start
  long limit;  // the note is heard only below this frame
};

class BusStream {
 public:
  BusStream(const TrackRecipe& recipe, const std::vector<Event>& events) : recipe_(recipe), events_(events) {
    // A drum machine's hits are alike: a few takes of each drum, cycled through.
    constexpr int kTakes = 3;
    int take = 0;
    for (const Event& e : events) takeOf_.push_back(IsDrum(e.instrument) ? take++ % kTakes : -1);
  }

  // Mixes the notes of `placed` into bus blocks for frames [from, to), calling
  // block(offset, frames, buses) for each block in order.
  template <class F>
  void Run(std::vector<Placed> placed, long from, long to, F&& block) {
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
    struct Voice {
      Placed p;
      const Buffer* drum;  // a shared drum take, or null for the voice's own note
      Buffer own;
      float gl, gr;
      const Buffer& note() const { return drum ? *drum : own; }
      long end() const { return std::min(p.limit, p.at + static_cast<long>(note().size())); }
    };
    std::vector<Voice> active;
    size_t next = 0;
    std::array<Buffer, kBusCount> bus;
    for (Buffer& b : bus) b.assign(kBlock * 2, 0.0f);
    for (long a = from; a < to; a += static_cast<long>(kBlock)) {
      const long b = std::min(to, a + static_cast<long>(kBlock));
      for (; next < placed.size() && placed[next].at < b; ++next) {
        Voice v{placed[next], nullptr, {}, 0, 0};
        const Event& e = events_[v.p.event];
        if (takeOf_[v.p.event] >= 0) {
          v.drum = &DrumTake(e.instrument, takeOf_[v.p.event]);
        } else {
          Rng rng(recipe_.seed * 7919u + 1u + static_cast<uint32_t>(v.p.event) * 2654435761u);
          v.own = RenderNote(e.instrument, e.midi, static_cast<float>(e.length), e.velocity, rng);
        }
        if (v.end() <= a) continue;
        const float gain = InstrumentGain(e.instrument) * e.velocity;
        const float angle = (std::clamp(e.pan, -1.0f, 1.0f) + 1.0f) * kPi / 4;
        v.gl = std::cos(angle) * gain * 1.4142f;
        v.gr = std::sin(angle) * gain * 1.4142f;
        active.push_back(std::move(v));
      }
      for (Buffer& buf : bus) std::fill(buf.begin(), buf.end(), 0.0f);
      for (const Voice& v : active) {
        Buffer& out = bus[events_[v.p.event].bus];
        const Buffer& note = v.note();
        const long first = std::max(a, v.p.at), last = std::min(b, v.end());
        for (long f = first; f < last; ++f) {
          const float x = note[static_cast<size_t>(f - v.p.at)];
          out[2 * (f - a)] += x * v.gl;
          out[2 * (f - a) + 1] += x * v.gr;
        }
      }
      block(a, static_cast<size_t>(b - a), bus);
      std::erase_if(active, [b](const Voice& v) { return v.end() <= b; });
    }
  }

 private:
  const Buffer& DrumTake(Instrument instrument, int take) {
    auto key = std::make_pair(instrument, take);
    auto it = drums_.find(key);
    if (it == drums_.end()) {
      Rng rng(recipe_.seed * 104729u + static_cast<uint32_t>(instrument) * 31u + static_cast<uint32_t>(take));
      it = drums_.emplace(key, RenderNote(instrument, 0.0f, 0.1f, 1.0f, rng)).first;
    }
    return it->second;
  }

  const TrackRecipe& recipe_;
  const std::vector<Event>& events_;
  std::vector<int> takeOf_;
  std::map<std::pair<Instrument, int>, Buffer> drums_;
};

}  // namespace

Rendered RenderTrack(const TrackRecipe& recipe) {
  const std::vector<Event> events = Composer(recipe).Write();
  const long frames = Samples(TrackSeconds(recipe));
  const long tail = Samples(kTailSeconds);
  const long warmFrom = std::max(0L, frames - static_cast<long>(Samples(kWarmUpSeconds)));
  auto startOf = [](const Event& e) { return static_cast<long>(std::lround(e.start * kRate)); };
  auto ringsPast = [&](const Event& e, long frame) {
    return startOf(e) + Samples(static_cast<float>(e.length) + kMaxRingSeconds) > frame;
  };

  // Each note where it starts; the notes still ringing at the loop's end once more, a loop
  // earlier, heard over the start for as long as the folded tail always lasted; the notes heard
  // during the warm-up.
  std::vector<Placed> loop, warm;
  for (size_t k = 0; k < events.size(); ++k) {
    const long at = startOf(events[k]);
    loop.push_back({k, at, frames});
    if (ringsPast(events[k], frames)) loop.push_back({k, at - frames, tail});
    if (ringsPast(events[k], warmFrom)) warm.push_back({k, at, frames});
  }

  struct BusMix {
    float gain, reverbSend;
  };
  const BusMix mix[kBusCount] = {{1.0f, 0.06f}, {1.0f, 0.0f}, {1.0f, 0.3f}, {1.0f, 0.22f}, {1.0f, 0.35f}};
  // Dotted-eighth echo on the lead, a touch later on the right for width.
  const float stepSeconds = 60.0f / recipe.bpm / 4.0f;
  Delay echoL(3 * stepSeconds, 0.32f, 3500.0f), echoR(3 * stepSeconds + 0.012f, 0.32f, 3500.0f);
  Reverb reverb(recipe.lounge ? 0.62f : 0.5f, 0.45f, 1.0f);

  Buffer master(static_cast<size_t>(frames) * 2, 0.0f);
  std::array<float, kBlock> sendL{}, sendR{}, wetL{}, wetR{};
  std::array<float, 2 * kBlock> dry{};
  // One block of the mix: the buses summed, the echo on the lead, the reverb on the sends.
  auto process = [&](long at, size_t n, const std::array<Buffer, kBusCount>& bus, bool keep) {
    for (size_t i = 0; i < n; ++i) {
      float l = 0, r = 0, sl = 0, sr = 0;
      for (int b = 0; b < kBusCount; ++b) {
        const float bl = bus[b][2 * i] * mix[b].gain, br = bus[b][2 * i + 1] * mix[b].gain;
        l += bl;
        r += br;
        sl += bl * mix[b].reverbSend;
        sr += br * mix[b].reverbSend;
      }
      const float el = echoL.Process(bus[kLead][2 * i]), er = echoR.Process(bus[kLead][2 * i + 1]);
      dry[2 * i] = l + 0.22f * el;
      dry[2 * i + 1] = r + 0.22f * er;
      sendL[i] = sl + 0.1f * el;
      sendR[i] = sr + 0.1f * er;
      wetL[i] = wetR[i] = 0.0f;
    }
    reverb.Process(sendL.data(), sendR.data(), wetL.data(), wetR.data(), n, 1.0f);
    if (!keep) return;
    float* out = master.data() + 2 * at;
    for (size_t i = 0; i < n; ++i) {
      out[2 * i] = dry[2 * i] + wetL[i];
      out[2 * i + 1] = dry[2 * i + 1] + wetR[i];
    }
  };

  BusStream stream(recipe, events);
  stream.Run(std::move(warm), warmFrom, frames, [&](long at, size_t n, const auto& bus) { process(at, n, bus, false); });
  stream.Run(std::move(loop), 0, frames, [&](long at, size_t n, const auto& bus) { process(at, n, bus, true); });

  RemoveDc(master, 2);
  // Gentle saturation rounds off the drum peaks so the rest of the mix can sit louder.
  NormalizePeak(master, 0.0f);
  const float drive = 1.6f, norm = std::tanh(drive);
  for (float& v : master) v = std::tanh(drive * v) / norm;
  return {std::move(master), 2, -3.0f};
}

}  // namespace qf::synth
