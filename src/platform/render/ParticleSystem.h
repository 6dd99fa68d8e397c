#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// A value drawn uniformly between two bounds; scene files give a number or [min, max].
struct MinMax {
  float min = 1, max = 1;
  constexpr MinMax() = default;
  constexpr MinMax(float v) : min(v), max(v) {}
  constexpr MinMax(float a, float b) : min(a), max(b) {}
  float Pick(RandomStream& r) const { return min == max ? min : r.Range(min, max); }
};
template <>
struct FieldCodec<MinMax> {
  static bool Read(MinMax& out, const json& j, RefContext*, GameObject*);
  static json Write(const MinMax& v, RefContext*) { return json::array({v.min, v.max}); }
};

// `count` particles at `time` seconds into each cycle; {"time":0,"count":20} or [0, 20].
struct ParticleBurst {
  float time = 0;
  int count = 10;
};
template <>
struct FieldCodec<ParticleBurst> {
  static bool Read(ParticleBurst& out, const json& j, RefContext*, GameObject*);
  static json Write(const ParticleBurst& b, RefContext*) { return json::array({b.time, b.count}); }
};

// A colour at a point of a particle's life (0..1); [t, r, g, b, a] or {"t":0.5,"color":"#fff"}.
struct ColorKey {
  float time = 0;
  Color color;
};
template <>
struct FieldCodec<ColorKey> {
  static bool Read(ColorKey& out, const json& j, RefContext*, GameObject*);
  static json Write(const ColorKey& k, RefContext*) {
    return json::array({k.time, k.color.r, k.color.g, k.color.b, k.color.a});
  }
};

struct Particle {
  Vector3 position;  // world space, or the system's local space when !worldSpace
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees
  float angularVelocity = 0;
  Color startColor;
};

// Billboard particles: emitted over time and in bursts from a point, cone, sphere or box along
// the object's forward (+z), pulled by gravity and a constant force, sized and coloured over
// their life. Enough for exhaust smoke, hit stars, the nitro jet and the arrival ring.
// Playing with children (Play/Stop) also drives the systems on child objects, as effect code
// expects from one call on an effect's root.
class ParticleSystem : public Component {
 public:
  // Main.
  float duration = 2.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  MinMax startLifetime{1.0f};
  MinMax startSpeed{2.0f};
  MinMax startSize{0.5f};
  MinMax startRotation{0.0f};   // degrees
  MinMax angularVelocity{0.0f};  // degrees per second
  Color startColor = Color::white();
  Color startColorAlt = Color::white();  // with randomColor, a random mix of the two
  bool randomColor = false;
  float gravityModifier = 0.0f;
  float drag = 0.0f;  // fraction of velocity lost per second
  bool worldSpace = true;
  int maxParticles = 500;
  uint32_t randomSeed = 0;  // 0: a seed of its own per system
  // Emission.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  // Shape: "point", "cone" (angle and radius, around +z), "sphere", "circle" (xz ring), "box".
  std::string shape = "cone";
  float shapeAngle = 25.0f;
  float shapeRadius = 0.1f;
  Vector3 shapeBox{1, 1, 1};
  // Over lifetime. The force is in the system's own frame unless forceInWorldSpace.
  Vector3 forceOverLifetime;
  bool forceInWorldSpace = false;
  std::vector<Vector2> sizeOverLifetime;  // [t, multiplier] keys; empty: constant
  std::vector<ColorKey> colorOverLifetime;  // multiplies the start colour; empty: white
  // Look.
  std::shared_ptr<Texture> texture;  // default: a soft round spot
  BlendMode blend = BlendMode::Transparent;
  float lengthScale = 0.0f;  // > 0: billboards stretched along the velocity (jets, sparks)

  void Play();  // with children
  void Stop();  // stops emitting (with children); live particles finish their life
  void Clear();  // removes live particles (with children)
  void PlaySelf();
  void StopSelf();
  void Emit(int count);
  // Advances by dt seconds (Update does this with the frame time).
  void Simulate(float dt);

  // Playing: emitting, or a finished non-looping cycle whose particles still live.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isPaused() const { return false; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  // Life fraction helpers used by the renderer.
  float SizeAt(const Particle& p) const;
  Color ColorAt(const Particle& p) const;

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<ParticleSystem>& r);

 private:
  void EmitOne(const Vector3& origin, const Quaternion& rot);
  RandomStream& rng();

  std::vector<Particle> particles_;
  std::optional<RandomStream> rng_;
  float time_ = 0;        // into the current cycle
  float delayLeft_ = 0;
  float emitCarry_ = 0;
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace fr
