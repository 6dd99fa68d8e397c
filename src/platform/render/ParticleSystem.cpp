/*
 * Emits, moves and ages particles, and works out their size and colour over their life. Play
 * starts a cycle on this system and those below it; Update then calls Simulate, which first ages
 * the living and then emits from the rate and the bursts through EmitOne. playing_ says the effect
 * still runs, emitting_ that it still produces, so a one-shot stays playing until its last
 * particle dies. Particles are kept in world space or relative to the object, as worldSpace says,
 * and forces are converted to match.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

FR_REGISTER(ParticleSystem, Component);

bool FieldCodec<MinMax>::Read(MinMax& out, const json& j, RefContext*, GameObject*) {
  if (j.is_number()) {
    out = MinMax(j.get<float>());
    return true;
  }
  float v[2];
  if (!j.is_array() || j.size() != 2 || !ReadFloats(j, v, 2)) return false;
  // The ends may come in either order: [3, 1] is stored as 1 to 3.
  out = MinMax(std::min(v[0], v[1]), std::max(v[0], v[1]));
  return true;
}

bool FieldCodec<ParticleBurst>::Read(ParticleBurst& out, const json& j, RefContext*, GameObject*) {
  if (j.is_object()) {
    out.time = j.value("time", 0.0f);
    out.count = j.value("count", 10);
    return out.count >= 0;
  }
  float v[2];
  // The array form is [time, count]. A negative count is refused and a fraction is cut off, so
  // [0.5, 12.9] means 12 particles at 0.5 seconds.
  if (!j.is_array() || j.size() != 2 || !ReadFloats(j, v, 2) || v[1] < 0) return false;
  out.time = v[0];
  out.count = static_cast<int>(v[1]);
  return true;
}

bool FieldCodec<ColorKey>::Read(ColorKey& out, const json& j, RefContext*, GameObject*) {
  if (j.is_object()) {
    out.time = j.value("t", 0.0f);
    return j.contains("color") && FieldCodec<Color>::Read(out.color, j["color"], nullptr, nullptr);
  }
  // The preset alpha of 1 makes a four-number key [t, r, g, b] opaque. The size check ahead of
  // ReadFloats keeps longer arrays from overrunning v.
  float v[5] = {0, 1, 1, 1, 1};
  if (!j.is_array() || j.size() < 4 || j.size() > 5 || !ReadFloats(j, v, j.size())) return false;
  out.time = v[0];
  out.color = Color(v[1], v[2], v[3], v[4]);
  return true;
}

// The quoted names are what scene data refers to, so a member can be renamed alone, but changing a
// string also means changing the data.
void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
  r.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("angularVelocity", &ParticleSystem::angularVelocity)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startColorAlt", &ParticleSystem::startColorAlt)
      .Field("randomColor", &ParticleSystem::randomColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag)
      .Field("worldSpace", &ParticleSystem::worldSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeBox", &ParticleSystem::shapeBox)
      .Field("forceOverLifetime", &ParticleSystem::forceOverLifetime)
      .Field("forceInWorldSpace", &ParticleSystem::forceInWorldSpace)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("texture", &ParticleSystem::texture)
      .Field("blend", &ParticleSystem::blend)
      .Field("lengthScale", &ParticleSystem::lengthScale)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Emit", &ParticleSystem::Emit);
}

RandomStream& ParticleSystem::rng() {
  // Seeded on first use (the order of first uses picks the seeds), held in place.
  if (!rng_) {
    static uint64_t counter = 0x5EED;
    // A nonzero randomSeed gives the same stream on each run; zero takes the next value of a
    // counter shared by all systems.
    rng_.emplace(randomSeed ? randomSeed : ++counter);
  }
  return *rng_;
}

void ParticleSystem::Awake() {
  // Room for what one cycle can have alive at once, so an effect's first burst in the middle of
  // a stage (a hit's stars) finds it ready.
  double peak = std::ceil(std::max(0.0f, rateOverTime) * std::max(startLifetime.min, startLifetime.max)) + 1;
  for (const ParticleBurst& b : bursts) peak += std::max(0, b.count);
  // With a rate of 20, lifetimes of 1 to 2 and one burst of 10, peak is 40 + 1 + 10 = 51, or less
  // if maxParticles is lower. Clamping while still a double keeps the cast in range.
  particles_.reserve(static_cast<size_t>(std::clamp(peak, 0.0, static_cast<double>(std::max(0, maxParticles)))));
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::PlaySelf() {
  // Already emitting: nothing to do. A finished one-shot (or a stopped one) starts a new cycle.
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  // Only the cycle's counters restart; particles left from an earlier cycle live on beside the new
  // ones.
  time_ = 0;
  delayLeft_ = startDelay;
  emitCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::StopSelf() {
  // Particles already out are kept: Update goes on simulating until the list is empty.
  playing_ = false;
  emitting_ = false;
}

namespace {
// Every particle system on the object and below it, inactive ones too, visited in place (an
// effect turned on or off in the middle of a drive gathers no list).
template <class F>
void ForEachBelow(GameObject* go, F&& f) {
  // The object comes before its children, depth first. As the lists are walked in place, f must
  // not add or remove components or children.
  for (const auto& c : go->components()) {
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && c->alive()) f(*p);
  }
  for (Transform* child : go->transform()->children()) ForEachBelow(child->gameObject(), f);
}
}  // namespace

void ParticleSystem::Play() {
  ForEachBelow(gameObject(), [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop() {
  ForEachBelow(gameObject(), [](ParticleSystem& p) { p.StopSelf(); });
}

void ParticleSystem::Clear() {
  // Leaves the playing state alone, so a system that is emitting carries on with new particles.
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->particles_.clear();
}

// Acts on this system alone and needs no Play, since Update also runs while particles exist. In
// local space the origin and rotation are neutral because positions are relative to the object.
void ParticleSystem::Emit(int count) {
  const Vector3 origin = worldSpace ? transform()->position() : Vector3::zero();
  const Quaternion rot = worldSpace ? transform()->rotation() : Quaternion::identity();
  for (int i = 0; i < count; ++i) EmitOne(origin, rot);
}

void ParticleSystem::EmitOne(const Vector3& origin, const Quaternion& rot) {
  // At the cap the new particle is dropped, not swapped for an old one, and no random numbers are
  // used up.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  RandomStream& r = rng();
  Vector3 pos, dir = Vector3::forward();
  if (shape == "cone") {
    const float a = r.Range(0.0f, 2 * Mathf::PI);
    // The square root spreads points evenly over the disc: a draw of 0.25 lands at half the
    // radius, the circle holding a quarter of the area.
    const float rad = std::sqrt(r.value()) * shapeRadius;
    const float spread = r.Range(0.0f, shapeAngle) * Mathf::Deg2Rad;
    pos = {std::cos(a) * rad, std::sin(a) * rad, 0};
    // Reusing the angle a tilts each particle outwards from its own side of the disc. A shapeAngle
    // of 0 sends them all straight along +z.
    dir = Vector3(std::cos(a) * std::sin(spread), std::sin(a) * std::sin(spread), std::cos(spread));
  } else if (shape == "sphere") {
    Vector3 d;
    // Redraws until the point lies inside the unit ball, as the corners of the cube would favour
    // the diagonals, and is far enough from zero to normalize.
    do {
      d = {r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f)};
    } while (d.sqrMagnitude() > 1.0f || d.sqrMagnitude() < 1e-6f);
    dir = d.normalized();
    // The cube root fills the ball evenly by volume: a draw of 0.125 lands at half the radius.
    pos = dir * (shapeRadius * std::cbrt(r.value()));
  } else if (shape == "circle") {
    const float a = r.Range(0.0f, 2 * Mathf::PI);
    dir = {std::cos(a), 0, std::sin(a)};
    pos = dir * shapeRadius;
  } else if (shape == "box") {
    pos = {r.Range(-0.5f, 0.5f) * shapeBox.x, r.Range(-0.5f, 0.5f) * shapeBox.y, r.Range(-0.5f, 0.5f) * shapeBox.z};
  }
  Particle p;
  // The object's scale is applied here only in world space, and only to the spawn offset, not to
  // speed or size.
  p.position = origin + rot * Vector3::Scale(pos, worldSpace ? transform()->lossyScale() : Vector3::one());
  p.velocity = rot * dir * startSpeed.Pick(r);
  // The floor keeps age / lifetime finite in SizeAt and ColorAt.
  p.lifetime = std::max(1e-3f, startLifetime.Pick(r));
  p.startSize = startSize.Pick(r);
  p.rotation = startRotation.Pick(r);
  p.angularVelocity = angularVelocity.Pick(r);
  p.startColor = randomColor ? Color::Lerp(startColor, startColorAlt, r.value()) : startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move the living.
  const Quaternion rot = transform()->rotation();
  Vector3 force = forceOverLifetime;
  // Particles stored in world space need a local force turned by the rotation; the next line does
  // the reverse for local particles under a world force. When both use the same space nothing is
  // converted.
  if (worldSpace && !forceInWorldSpace) force = rot * force;
  if (!worldSpace && forceInWorldSpace) force = Quaternion::Inverse(rot) * force;
  Vector3 gravity = Vector3(0, -9.81f * gravityModifier, 0);
  if (!worldSpace) gravity = Quaternion::Inverse(rot) * gravity;
  // With drag 2 and a step of 0.1 a particle keeps 0.8 of its velocity. The clamp at 0 stops a
  // long frame from reversing it.
  const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  // w is the next free slot for survivors. It never passes i, so the list is packed in place with
  // its order kept, and resize cuts off the rest.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity is updated before position, so the move already includes this step's forces.
    p.velocity = (p.velocity + (force + gravity) * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);

  if (!emitting_) {
    if (playing_ && particles_.empty()) playing_ = false;
    return;
  }
  float step = dt;
  if (delayLeft_ > 0) {
    delayLeft_ -= step;
    if (delayLeft_ > 0) return;
    // The part of the step beyond the delay still emits: 0.05 left and a step of 0.08 leave 0.03.
    step = -delayLeft_;
    delayLeft_ = 0;
  }
  const Vector3 origin = worldSpace ? transform()->position() : Vector3::zero();
  const Quaternion erot = worldSpace ? rot : Quaternion::identity();
  // A floor on the cycle lets the loop below advance even when duration is zero.
  const float cycle = std::max(1e-3f, duration);
  float left = step;
  // Walk through cycle ends so bursts and the rate see every loop of a long frame.
  while (left > 0 && emitting_) {
    // Each pass stops at the cycle end: with a cycle of 1, time_ at 0.9 and 0.3 left, a looping
    // system covers 0.9 to 1.0, then 0 to 0.2.
    const float until = std::min(cycle, time_ + left);
    const float span = until - time_;
    // Fractions carry over between frames: a rate of 20 adds 0.32 per 0.016 seconds, so the fourth
    // frame reaches 1.28, emits one and keeps 0.28.
    emitCarry_ += span * std::max(0.0f, rateOverTime);
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) EmitOne(origin, erot);
    // nextBurst_ only moves forward within a cycle, so bursts should be listed by time: one listed
    // after a later burst waits for it. Bursts timed past the cycle end do not fire.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= until) {
      for (int i = 0; i < bursts[nextBurst_].count; ++i) EmitOne(origin, erot);
      ++nextBurst_;
    }
    left -= span;
    time_ = until;
    if (time_ >= cycle) {
      if (looping) {
        // emitCarry_ is not reset here, so the rate stays even across loops.
        time_ = 0;
        nextBurst_ = 0;
      } else {
        emitting_ = false;
      }
    }
    // When left is too small to change time_ in float, span is 0 and left would never shrink; this
    // ends the loop.
    if (span <= 0) break;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

namespace {
// Linear interpolation through keys sorted by time; `time` and `value` give a key's parts.
template <class K, class V, class T, class G, class L>
V SampleKeys(const std::vector<K>& keys, float t, T time, G value, L lerp, V fallback) {
  if (keys.empty()) return fallback;
  // Times outside the keys take the nearest end value. Between keys (0, 1) and (1, 0), t = 0.25
  // gives 0.75.
  if (t <= time(keys.front())) return value(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= time(keys[i])) {
      const float span = time(keys[i]) - time(keys[i - 1]);
      return lerp(value(keys[i - 1]), value(keys[i]), span > 0 ? (t - time(keys[i - 1])) / span : 1.0f);
    }
  }
  return value(keys.back());
}
}  // namespace

float ParticleSystem::SizeAt(const Particle& p) const {
  const float m = SampleKeys(
      sizeOverLifetime, p.age / p.lifetime, [](const Vector2& k) { return k.x; }, [](const Vector2& k) { return k.y; },
      [](float a, float b, float f) { return a + (b - a) * f; }, 1.0f);
  // The curve is a factor on the size picked at birth, so 2 at a factor of 0.75 gives 1.5; without
  // keys it is 1.
  return p.startSize * m;
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  const Color m = SampleKeys(
      colorOverLifetime, p.age / p.lifetime, [](const ColorKey& k) { return k.time; },
      [](const ColorKey& k) { return k.color; }, [](const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); },
      Color::white());
  // Alpha multiplies too: a start alpha of 0.8 under a key alpha of 0.5 gives 0.4.
  return {p.startColor.r * m.r, p.startColor.g * m.g, p.startColor.b * m.b, p.startColor.a * m.a};
}

void ParticleSystem::Update() {
  // The particle check keeps stopped systems and bare Emit calls moving until the last particle
  // dies.
  if (playing_ || !particles_.empty()) Simulate(Time::deltaTime());
}

void ParticleSystem::OnEnable() { RenderRegistry::Add(RenderRegistry::particles(), this); }
// Leaves particles_ and the playing flags untouched.
void ParticleSystem::OnDisable() { RenderRegistry::Remove(RenderRegistry::particles(), this); }
void ParticleSystem::OnDestroy() { RenderRegistry::Remove(RenderRegistry::particles(), this); }

}  // namespace fr
