// Writes the game's sound set (mono 16-bit wav, 22 050 Hz) into the folder given, by synthesis
// alone: no samples, no recordings, the same files on every run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Synth.h"

using namespace soundgen;

namespace {

// Holds one function per kind of sound, each returning a buffer already scaled to its peak, and a
// table in main that ties file names to them. The two tunes fill a Song and pass it to Render,
// which lays pads, bass, drums and melody over one looped buffer. The effects compute their
// samples directly from oscillators, filtered noise and decaying envelopes. Tri and Sine take
// their phase in cycles, not radians, so a steady tone adds hz / kRate per sample.
float Tri(double ph) { return static_cast<float>(4 * std::fabs(ph - std::floor(ph + 0.5)) - 1); }
float Sine(double ph) { return static_cast<float>(std::sin(2 * kPi * ph)); }

// ---- music -------------------------------------------------------------------------------

struct Song {
  double bpm;
  // Sets the loop length on its own; chords and bass start again from their first entry when they
  // have fewer entries than there are bars.
  int bars;
  std::vector<std::vector<int>> chords;  // one per bar, midi notes
  std::vector<int> bass;                 // root per bar
  // Eight entries fill a bar of four beats, so a tune of 8 bars takes 64.
  std::vector<int> melody;               // one note per eighth, 0 = rest
  bool busyDrums;
};

// The filter cutoff is bright times the pitch, so high and low notes keep a similar tone: a 110 Hz
// note with bright 3 is cut above 330 Hz. The extra 0.3 s of buffer leaves room for the 0.25 s
// release.
Buffer Pluck(double hz, double seconds, double bright, float gain) {
  Buffer b = Silence(seconds + 0.3);
  Biquad lp;
  lp.Set(Biquad::Kind::LowPass, hz * bright, 0.7);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    ph += hz / kRate;
    // The factor 2.005 puts the second triangle slightly off the octave, so it drifts against the
    // first and the tone keeps moving through the note.
    const float osc = 0.6f * Tri(ph) + 0.4f * Tri(ph * 2.005);
    b[i] = lp.Process(osc) * Adsr(t, seconds, 0.01, 0.15, 0.55, 0.25) * gain;
  }
  return b;
}

// Each note pairs a sine with a triangle tuned 0.4 percent higher, which makes them beat slowly,
// about once a second at middle C. Notes add up in the same buffer, so a bigger chord comes out
// louder.
Buffer Pad(const std::vector<int>& notes, double seconds, float gain) {
  Buffer b = Silence(seconds + 0.4);
  for (int n : notes) {
    const double hz = NoteHz(n);
    double p1 = 0, p2 = 0.3;
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      p1 += hz / kRate;
      p2 += hz * 1.004 / kRate;
      b[i] += (Sine(p1) + 0.5f * Tri(p2)) * Adsr(t, seconds, 0.25, 0.3, 0.8, 0.35) * gain;
    }
  }
  return b;
}

Buffer Kick() {
  Buffer b = Silence(0.3);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch drops from 155 Hz towards 45 Hz. Adding to the phase sample by sample keeps the
    // wave continuous while the frequency changes; multiplying the current frequency by t would
    // bend the pitch further than intended here.
    ph += (45 + 110 * std::exp(-t * 30)) / kRate;
    b[i] = Sine(ph) * static_cast<float>(std::exp(-t * 9));
  }
  return b;
}

Buffer Snare(uint32_t seed) {
  Buffer b = Silence(0.22);
  Noise n(seed);
  Biquad hp;
  hp.Set(Biquad::Kind::HighPass, 1200, 0.7);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    ph += 190.0 / kRate;
    // The noise fades more slowly (18) than the 190 Hz body (25), so the hit ends in hiss.
    b[i] = hp.Process(n.Next()) * static_cast<float>(std::exp(-t * 18)) * 0.7f +
           Sine(ph) * static_cast<float>(std::exp(-t * 25)) * 0.4f;
  }
  return b;
}

Buffer Hat(uint32_t seed) {
  Buffer b = Silence(0.06);
  Noise n(seed);
  Biquad hp;
  hp.Set(Biquad::Kind::HighPass, 6000, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = hp.Process(n.Next()) * static_cast<float>(std::exp(-t * 60));
  }
  return b;
}

// A loop of whole bars; note tails wrap round to the start so the loop point is seamless.
Buffer Render(const Song& s) {
  const double beat = 60.0 / s.bpm;
  Buffer out = Silence(s.bars * 4 * beat);
  // Turns a position in beats into a sample index. Each position is worked out from the start of
  // the loop, so rounding does not add up: at 144 bpm a beat is 9187.5 samples, and beat 2 lands
  // on 18375.
  auto at = [&](double beats) { return static_cast<size_t>(beats * beat * kRate); };
  const Buffer kick = Kick(), snare = Snare(7), hat = Hat(11);
  for (int bar = 0; bar < s.bars; ++bar) {
    const double b0 = bar * 4.0;
    // The pad is held to 0.05 s before the bar line and its 0.35 s release runs into the next bar;
    // in the last bar that part wraps to the start of the loop.
    Mix(out, Pad(s.chords[bar % s.chords.size()], 4 * beat - 0.05, 0.10f), at(b0), 1, true);
    const int root = s.bass[bar % s.bass.size()];
    for (int e = 0; e < 8; ++e) {
      // The fourth and eighth notes of the bar go up a fifth: a root of 36 gives 43.
      const int note = (e % 4 == 3) ? root + 7 : root;
      Mix(out, Pluck(NoteHz(note), beat * 0.45, 3.0, 0.30f), at(b0 + e * 0.5), 1, true);
    }
    for (int q = 0; q < 4; ++q) {
      // The main kicks fall on the first and third beats. Busy drums add softer ones on the second
      // and fourth, where the snare also plays.
      if (q % 2 == 0 || s.busyDrums) Mix(out, kick, at(b0 + q), q % 2 == 0 ? 0.9f : 0.5f, true);
      if (q % 2 == 1) Mix(out, snare, at(b0 + q), 0.45f, true);
      Mix(out, hat, at(b0 + q + 0.5), 0.25f, true);
      if (s.busyDrums) Mix(out, hat, at(b0 + q), 0.15f, true);
    }
  }
  for (size_t i = 0; i < s.melody.size(); ++i) {
    if (s.melody[i] == 0) continue;
    // Counts the note and the holds after it, in eighths. 72, -1 gives 2, which at 112 bpm is 0.48
    // s after the 0.9 that leaves a gap before the next note.
    size_t len = 1;
    while (i + len < s.melody.size() && s.melody[i + len] == -1) ++len;
    // Holds were already counted into the note before them; without this line they would be played
    // as midi note -1.
    if (s.melody[i] < 0) continue;
    Mix(out, Pluck(NoteHz(s.melody[i]), len * beat * 0.5 * 0.9, 6.0, 0.32f), at(i * 0.5), 1, true);
  }
  // Pads, bass, drums and melody are summed without a limit, so the mix can pass full scale until
  // it is scaled here.
  Normalize(out, 0.7f);
  return out;
}

// C major: C=60. Chords I-V-vi-IV and friends; -1 holds the previous melody note.
Buffer StageBgm() {
  Song s;
  s.bpm = 112;
  s.bars = 8;
  s.chords = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}, {60, 64, 67}, {59, 62, 67}, {57, 60, 65}, {59, 62, 67}};
  s.bass = {36, 43, 45, 41, 36, 43, 41, 43};
  s.melody = {72, -1, 76, -1, 79, -1, 76, 74, 74, -1, 71, -1, 67, -1, 0, 0, 69, -1, 72, -1, 76, -1, 74, 72,
              72, -1, 69, -1, 65, -1, 0, 0, 72, -1, 76, -1, 79, -1, 81, 79, 79, -1, 74, -1, 71, -1, 74, -1,
              77, -1, 76, 74, 72, -1, 69, -1, 71, -1, 74, -1, 79, -1, -1, -1};
  s.busyDrums = false;
  return Render(s);
}

Buffer PlayBgm() {
  Song s;
  s.bpm = 144;
  s.bars = 8;
  // Four chords for eight bars: Render plays the sequence twice under a melody that runs the full
  // length.
  s.chords = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
  s.bass = {33, 29, 36, 31};
  s.melody = {76, 76, 0, 76, 0, 72, 76, -1, 79, -1, 0, 0, 67, -1, 0, 0, 72, -1, 0, 67, 0, 64, -1, 0,
              69, -1, 71, -1, 70, 69, -1, 0, 67, 76, 79, 81, -1, 77, 79, 0, 76, -1, 72, 74, 71, -1, 0, 0,
              72, -1, 0, 67, 0, 64, -1, 0, 69, 71, 72, 74, 76, -1, -1, -1};
  s.busyDrums = true;
  return Render(s);
}

// ---- effects ------------------------------------------------------------------------------

// The taxi's engine at a steady cruise: harmonics of the firing rate, a little rumble; loops.
Buffer Driving() {
  const double seconds = 2.0;
  // The extra 0.2 s is used up by LoopCrossfade below, which leaves exactly the 2 s loop.
  Buffer b = Silence(seconds + 0.2);
  Noise n(3);
  Biquad rumble;
  rumble.Set(Biquad::Kind::LowPass, 300, 0.8);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // In 2 s the waver makes 3 full turns and the phase averages 58 Hz, so it advances 116 cycles
    // and the half-rate pulse 58. The whole counts keep the tone in step across the loop point;
    // changing the length, pitch or waver rate needs the same check.
    const double hz = 58 + 3 * std::sin(2 * kPi * t * 1.5);  // a gentle waver of the revs
    ph += hz / kRate;
    float v = 0;
    const float amps[6] = {1.0f, 0.7f, 0.45f, 0.35f, 0.2f, 0.12f};
    // The offset of 0.13 cycle per harmonic keeps their peaks from all falling on the same
    // instant.
    for (int h = 0; h < 6; ++h) v += amps[h] * Sine(ph * (h + 1) + 0.13 * h);
    const float pulse = 0.75f + 0.25f * Sine(ph * 0.5);  // cylinders firing in turn
    b[i] = v * pulse * 0.25f + rumble.Process(n.Next()) * 0.5f;
  }
  LoopCrossfade(b, 0.2);
  Normalize(b, 0.6f);
  return b;
}

// Tyres squealing through a drift: a narrow, wobbling band of noise up high.
Buffer Corner() {
  Buffer b = Silence(1.6);
  Noise n(5);
  Biquad a, c;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The centre wanders between 1530 and 2270 Hz, with a second band at 1.52 times that. Sixteen
    // samples is under a millisecond, short enough for the 7 Hz wobble to sound smooth. The first
    // pass sets both filters before they are used.
    if (i % 16 == 0) {
      const double f = 1900 + 220 * std::sin(2 * kPi * 7 * t) + 150 * std::sin(2 * kPi * 2.3 * t);
      a.Set(Biquad::Kind::BandPass, f, 30);
      c.Set(Biquad::Kind::BandPass, f * 1.52, 25);
    }
    const float x = n.Next();
    // The release runs from 1.3 s to 1.6 s, the length of the buffer, so the sound ends at zero
    // without a Fade.
    b[i] = (a.Process(x) + 0.5f * c.Process(x)) * Adsr(t, 1.3, 0.06, 0.1, 0.85, 0.3);
  }
  Normalize(b, 0.6f);
  return b;
}

// A car hit: a thump, a crunch of noise and a few metal clangs.
Buffer Crash() {
  Buffer b = Silence(0.9);
  Noise n(9);
  Biquad lp;
  lp.Set(Biquad::Kind::LowPass, 2500, 0.7);
  double ph = 0;
  // These are not whole multiples of a common pitch, which is what makes the ring sound like metal
  // and not like a note. The higher ones die away faster.
  const double metal[4] = {523, 811, 1249, 1733};
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    ph += (60 + 80 * std::exp(-t * 20)) / kRate;
    float v = Sine(ph) * static_cast<float>(std::exp(-t * 10)) * 0.9f;
    v += lp.Process(n.Next()) * static_cast<float>(std::exp(-t * 7)) * 0.8f;
    for (int k = 0; k < 4; ++k) v += Sine(metal[k] * t) * static_cast<float>(std::exp(-t * (5 + k * 2))) * 0.18f;
    b[i] = v;
  }
  Fade(b, 0.002, 0.1);
  // Scaling comes after the fade, so the peak is measured on the samples that are written.
  Normalize(b, 0.85f);
  return b;
}

// A 3 ms rise avoids a click at the strike, then the sound decays exponentially. The top partial
// at 3.01 times the pitch is slightly off the third harmonic, which gives a faint shimmer.
Buffer Bell(double hz, double seconds, float gain) {
  Buffer b = Silence(seconds);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.003) * std::exp(-t * 6);
    b[i] = static_cast<float>((Sine(hz * t) + 0.5 * Sine(hz * 2 * t) + 0.25 * Sine(hz * 3.01 * t)) * env) * gain;
  }
  return b;
}

// Picking up a coin: two bright rising notes.
Buffer ReachCoin() {
  Buffer b = Silence(0.6);
  Mix(b, Bell(NoteHz(83), 0.5, 0.8f), 0);
  // Starts 80 ms after the first note and ends at 0.58 s, inside the 0.6 s buffer; Mix would cut
  // off anything beyond it.
  Mix(b, Bell(NoteHz(88), 0.5, 0.9f), static_cast<size_t>(0.08 * kRate));
  Fade(b, 0.001, 0.05);
  Normalize(b, 0.8f);
  return b;
}

// A button: a short soft blip.
Buffer Touch() {
  Buffer b = Silence(0.09);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // This value is multiplied by t, so the pitch heard is the slope of hz * t, 1200 - 1000 * t /
    // 0.09. It falls to about 200 Hz at the end, not 700.
    const double hz = 1200 - 500 * t / 0.09;
    b[i] = static_cast<float>(Sine(hz * t) * std::exp(-t * 40));
  }
  Fade(b, 0.002, 0.01);
  Normalize(b, 0.6f);
  return b;
}

// Nitro: a whoosh (noise through a rising band) over a jet-like roar.
Buffer Boost(double from, double to, double seconds, uint32_t seed, double roar) {
  Buffer b = Silence(seconds);
  Noise n(seed);
  Biquad band, low;
  low.Set(Biquad::Kind::LowPass, 400, 0.7);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, x = t / seconds;
    // The band rises by equal ratios, as pitch is heard, and reaches its target at x = 0.625, then
    // stays there. From 400 to 3000 Hz it passes 1095 Hz at x = 0.3125. Both ends must be above
    // zero.
    if (i % 16 == 0) band.Set(Biquad::Kind::BandPass, from * std::pow(to / from, std::min(1.0, x * 1.6)), 2.5);
    const float noise = n.Next();
    ph += (70 + 60 * x) / kRate;
    // Hold and release add up to the whole length, so the envelope reaches zero as the buffer
    // ends.
    const float env = Adsr(t, seconds * 0.6, 0.05, 0.15, 0.8, seconds * 0.4);
    b[i] = (band.Process(noise) * 1.2f + low.Process(noise) * static_cast<float>(roar) +
            Tri(ph) * 0.15f * static_cast<float>(roar)) * env;
  }
  Normalize(b, 0.8f);
  return b;
}

// Stamping a seal: a dull thud and a paper slap.
Buffer Stamp() {
  Buffer b = Silence(0.4);
  Noise n(21);
  Biquad bp;
  bp.Set(Biquad::Kind::BandPass, 900, 1.2);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    ph += (90 + 120 * std::exp(-t * 40)) / kRate;
    // The thud slides from 210 Hz towards 90 Hz, while the filtered noise decays about twice as
    // fast, leaving only a short slap at the front.
    b[i] = Sine(ph) * static_cast<float>(std::exp(-t * 22)) + bp.Process(n.Next()) * static_cast<float>(std::exp(-t * 45)) * 1.5f;
  }
  Fade(b, 0.001, 0.05);
  Normalize(b, 0.8f);
  return b;
}

Buffer Shout(double seconds, std::vector<double> pitch, const std::string& vowels, double scale, uint32_t seed,
             double breath = 0.15) {
  Buffer b = Voice(seconds, pitch, vowels, scale, breath, seed);
  // The level out of Voice depends on how the pitch meets the formants, so each shout is brought
  // to the same peak.
  Normalize(b, 0.75f);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  const double f = 1.17;  // female formants sit higher
  // The map holds functions, so a sound is made only when the loop reaches it and one buffer is
  // alive there at a time. Being a std::map, it also runs in name order. The seeds differ between
  // variants so that their noise does too.
  const std::map<std::string, std::function<Buffer()>> sounds = {
      {"stage_bgm", StageBgm},
      {"play_bgm", PlayBgm},
      {"driving", Driving},
      {"corner1", Corner},
      {"Crash", Crash},
      {"reachcoin", ReachCoin},
      {"touch01", Touch},
      {"Boost", [] { return Boost(400, 3000, 1.2, 31, 0.6); }},
      {"Boost01", [] { return Boost(300, 4000, 1.4, 32, 0.8); }},
      {"Boost02", [] { return Boost(600, 2600, 1.1, 33, 0.5); }},
      {"gaizhang", Stamp},
      {"npc_female_angry01", [f] { return Shout(0.55, {290, 240, 190}, "aau", f, 41, 0.25); }},
      {"npc_female_cheer01", [f] { return Shout(0.7, {300, 420, 380}, "iea", f, 42); }},
      {"npc_female_cheer02", [f] { return Shout(0.8, {320, 480, 520, 420}, "uoo", f, 43); }},
      {"npc_female_cheer03", [f] { return Shout(0.6, {350, 430, 300}, "eai", f, 44); }},
      {"npc_female_cheer04", [f] { return Shout(0.9, {280, 380, 460, 360}, "aaie", f, 45); }},
      {"npc_male_cheer01", [] { return Shout(0.7, {140, 190, 160}, "iea", 1.0, 46); }},
      {"npc_male_cheer02", [] { return Shout(0.6, {150, 210, 130}, "eaa", 1.0, 47); }},
  };
  size_t total = 0;
  for (const auto& [name, make] : sounds) {
    const Buffer b = make();
    const std::string path = dir + "/" + name + ".wav";
    // The first failure ends the run with exit code 1; files already written stay in the folder.
    if (!WriteWav(path, b)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    // Matches what WriteWav puts out: two bytes a sample and a 44-byte header.
    total += b.size() * 2 + 44;
    std::printf("%-20s %6.2f s\n", name.c_str(), static_cast<double>(b.size()) / kRate);
  }
  std::printf("%zu sounds, %.2f MB\n", sounds.size(), total / 1048576.0);
  return 0;
}
