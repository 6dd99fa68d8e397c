/*
 * Builds and shapes mono float buffers at kRate samples a second and turns finished ones into
 * 16-bit wav. Noise and Biquad carry state from one sample to the next, so samples have to be
 * produced in order. Voice joins the two: it sends a pulse mixed with noise through three
 * band-pass filters whose centres glide between vowel targets. Mix, Normalize, Fade and
 * LoopCrossfade change a buffer in place.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace soundgen {

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

// An xorshift step maps zero to zero, so the state must never be zero; the constructor turns seed
// 0 into 1 for this reason.
float Noise::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return static_cast<float>(s_ / 2147483648.0 - 1.0);
}

void Biquad::Set(Kind k, double freq, double q) {
  // The upper limit is 9922.5 Hz, below half the sample rate. That keeps w inside (0, pi), so
  // alpha stays positive for a positive q and the filter stays stable.
  freq = std::clamp(freq, 10.0, kRate * 0.45);
  const double w = 2 * kPi * freq / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
  double b0, b1, b2;
  const double a0 = 1 + alpha;
  switch (k) {
    case Kind::BandPass:
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
    case Kind::LowPass:
      b0 = (1 - c) / 2;
      b1 = 1 - c;
      b2 = (1 - c) / 2;
      break;
    default:
      b0 = (1 + c) / 2;
      b1 = -(1 + c);
      b2 = (1 + c) / 2;
      break;
  }
  // Dividing by a0 here spares Process a division per sample. The history in x1_ to y2_ is left
  // alone, so Set can be called in the middle of a sound, as Voice does.
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

float Adsr(double t, double length, double a, double d, double s, double r) {
  if (t < 0) return 0;
  double v;
  if (t < a) v = t / a;
  else if (t < a + d) v = 1 - (1 - s) * (t - a) / d;
  else v = s;
  // Release scales the curve instead of replacing it, so a note that ends during its attack or
  // decay does not jump. With length 1 and r 0.25, t = 1.1 gives a factor of 0.6.
  if (t > length) v *= std::max(0.0, 1 - (t - length) / r);
  return static_cast<float>(v);
}

void Mix(Buffer& into, const Buffer& from, size_t at, float gain, bool wrap) {
  for (size_t i = 0; i < from.size(); ++i) {
    size_t j = at + i;
    // Samples past the end carry on from the start, lapping more than once if need be; into must
    // not be empty here.
    if (wrap) j %= into.size();
    else if (j >= into.size()) break;
    into[j] += from[i] * gain;
  }
}

void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  // A silent or empty buffer has no peak to scale by, so it stays as it is.
  if (m <= 0) return;
  for (float& v : b) v *= peak / m;
}

void Fade(Buffer& b, double in, double out) {
  const size_t ni = static_cast<size_t>(in * kRate), no = static_cast<size_t>(out * kRate);
  for (size_t i = 0; i < ni && i < b.size(); ++i) b[i] *= static_cast<float>(i) / ni;
  for (size_t i = 0; i < no && i < b.size(); ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / no;
}

void LoopCrossfade(Buffer& b, double seconds) {
  // Capping at half the buffer keeps head and tail from overlapping.
  const size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
  // The tail fades into the head; then the tail is dropped, so the end meets the start.
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / n;
    b[i] = b[i] * t + b[b.size() - n + i] * (1 - t);
  }
  b.resize(b.size() - n);
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Vowel VowelOf(char v) {
  switch (v) {
    case 'a': return {800, 1200, 2500};
    case 'e': return {480, 1900, 2600};
    case 'i': return {300, 2250, 3000};
    case 'o': return {480, 820, 2500};
    case 'u': return {340, 700, 2400};
    default: return {500, 1500, 2500};
  }
}

Buffer Voice(double seconds, const std::vector<double>& pitch, const std::string& vowels, double scale, double breath,
             uint32_t seed) {
  Buffer out = Silence(seconds);
  Noise noise(seed);
  Biquad f[3];
  double phase = 0;
  const double gains[3] = {1.0, 0.6, 0.25};
  // Reads a list of targets at x from 0 to 1. With three targets, x = 0.75 gives p = 1.5, halfway
  // between the second and third. The list must not be empty, and a single target returns early
  // because size() - 2 would wrap round.
  auto along = [](const auto& v, double x, auto get) {
    if (v.size() == 1) return get(v[0]);
    const double p = x * (v.size() - 1);
    const size_t i = std::min(v.size() - 2, static_cast<size_t>(p));
    const double t = p - i;
    // Smooth steps between targets, as a voice glides.
    const double s = t * t * (3 - 2 * t);
    return get(v[i]) * (1 - s) + get(v[i + 1]) * s;
  };
  std::vector<Vowel> vs;
  for (char c : vowels) vs.push_back(VowelOf(c));
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = static_cast<double>(i) / out.size();
    const double hz = along(pitch, x, [](double p) { return p; }) * (1 + 0.004 * noise.Next());
    phase += hz / kRate;
    phase -= std::floor(phase);
    // A glottal-like pulse: a sawtooth softened at the top, rich in harmonics.
    const double saw = 1 - 2 * phase;
    const double src = (saw * std::fabs(saw)) * (1 - breath) + noise.Next() * breath * 0.6;
    const double f1 = along(vs, x, [](const Vowel& v) { return v.f1; }) * scale;
    const double f2 = along(vs, x, [](const Vowel& v) { return v.f2; }) * scale;
    const double f3 = along(vs, x, [](const Vowel& v) { return v.f3; }) * scale;
    // Retuning needs a sine and a cosine per filter, so it runs every 32 samples, about 1.5 ms.
    if (i % 32 == 0) {
      f[0].Set(Biquad::Kind::BandPass, f1, 6);
      f[1].Set(Biquad::Kind::BandPass, f2, 9);
      f[2].Set(Biquad::Kind::BandPass, f3, 11);
    }
    double y = 0;
    for (int k = 0; k < 3; ++k) y += f[k].Process(static_cast<float>(src)) * gains[k];
    const double t = x * seconds;
    const double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.12);
    out[i] = static_cast<float>(y * env);
  }
  return out;
}

bool WriteWav(const std::string& path, const Buffer& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const auto bytes = static_cast<uint32_t>(b.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float v : b) {
    // Without the clamp, a sample over full scale would wrap to the opposite sign in the 16-bit
    // cast.
    const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    u16(static_cast<uint16_t>(s));
  }
  return std::fclose(f) == 0;
}

}  // namespace soundgen
