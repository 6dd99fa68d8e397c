#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small synthesis kit for the game's sounds: oscillators, noise, filters, envelopes and a
// formant voice. Everything is deterministic (seeded noise), mono, at one sample rate.
namespace soundgen {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

Buffer Silence(double seconds);
// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  float Next();

 private:
  uint32_t s_;
};

// RBJ biquad band-pass (constant peak gain) and low/high-pass, with changeable settings.
class Biquad {
 public:
  enum class Kind { BandPass, LowPass, HighPass };
  void Set(Kind k, double freq, double q);
  float Process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack-decay envelope value at time t (seconds) for a note of `length`.
float Adsr(double t, double length, double attack, double decay, double sustain, double release);

void Mix(Buffer& into, const Buffer& from, size_t at, float gain = 1.0f, bool wrap = false);
void Normalize(Buffer& b, float peak);
// Fades the first and last `seconds` (for one-shots) .
void Fade(Buffer& b, double in, double out);
// Makes the buffer loop seamlessly by cross-fading its tail into its head.
void LoopCrossfade(Buffer& b, double seconds);
double NoteHz(int midi);

// A vowel target for the formant voice.
struct Vowel {
  double f1, f2, f3;
};
Vowel VowelOf(char v);  // 'a', 'e', 'i', 'o', 'u'

// A voiced shout: pitch contour (Hz at points of the duration), vowels across the duration,
// a formant scale (1 for male, ~1.17 for female) and a breathiness amount.
Buffer Voice(double seconds, const std::vector<double>& pitch, const std::string& vowels, double formantScale,
             double breath, uint32_t seed);

bool WriteWav(const std::string& path, const Buffer& b);

}  // namespace soundgen
