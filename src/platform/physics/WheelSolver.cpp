#include "platform/physics/WheelSolver.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"

namespace fr {

namespace {

// Velocity state of the car body while its wheel impulses are solved; responds to impulses
// exactly as the physics engine's body will when they are applied.
struct SolverBody {
  btVector3 v, w, linearFactor, angularFactor;
  btScalar invMass = 0;
  btMatrix3x3 invInertia;

  btVector3 VelocityAt(const btVector3& r) const { return v + w.cross(r); }
  void ApplyImpulse(const btVector3& j, const btVector3& r) {
    const btVector3 jl = j * linearFactor;
    v += jl * invMass;
    w += (invInertia * r.cross(jl)) * angularFactor;
  }
  // Change of the velocity at `r` measured along `a` per unit impulse along `d`.
  btScalar Response(const btVector3& r, const btVector3& d, const btVector3& a) const {
    const btVector3 dl = d * linearFactor;
    const btVector3 dw = (invInertia * r.cross(dl)) * angularFactor;
    return invMass * dl.dot(a) + dw.cross(r).dot(a);
  }
  // Impulse per unit of velocity change at `r` along `d`.
  btScalar EffectiveMass(const btVector3& r, const btVector3& d) const {
    const btScalar k = Response(r, d, d);
    return k > btScalar(1e-9) ? btScalar(1) / k : btScalar(0);
  }
};

// The suspension ray: everything solid except the car itself and layers the wheel ignores.
class WheelRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  WheelRay(const btVector3& from, const btVector3& to, const Rigidbody* self, int layer, const PhysicsWorld& world)
      : ClosestRayResultCallback(from, to), self_(self), layer_(layer), world_(world) {}

  bool needsCollision(btBroadphaseProxy* bp) const override {
    const PhysicsProxy* p = PhysicsWorld::ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    if (!p || p->kind == PhysicsProxy::Kind::Trigger || p->body == self_) return false;
    return world_.LayersCollide(layer_, PhysicsWorld::LayerOf(*p));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const PhysicsProxy* p = PhysicsWorld::ProxyOf(r.m_collisionObject);
    const int child = (p && p->kind == PhysicsProxy::Kind::Body && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : -1;
    collider = p ? PhysicsWorld::ColliderOf(*p, child) : nullptr;
    proxy = p;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  Collider* collider = nullptr;
  const PhysicsProxy* proxy = nullptr;

 private:
  const Rigidbody* self_;
  int layer_;
  const PhysicsWorld& world_;
};

struct WheelWork {
  WheelCollider* wheel = nullptr;
  bool grounded = false;
  btVector3 up{0, 0, 0}, anchor{0, 0, 0}, contact{0, 0, 0}, normal{0, 1, 0};
  btVector3 forward{0, 0, 1}, side{1, 0, 0}, r{0, 0, 0};
  // Compression speed is minus the velocity along this (the ground normal over its slant to the
  // suspension): how fast the ground comes up the wheel's axis.
  btVector3 rateAxis{0, 1, 0};
  btScalar rateResponse = 0;  // change of that speed per unit impulse along `up`
  btVector3 groundVelocity{0, 0, 0};
  btRigidBody* groundBody = nullptr;  // a dynamic body under the wheel takes the reaction
  Collider* groundCollider = nullptr;
  btScalar extension = 0, penetration = 0, sprung = 0;
  btScalar massSide = 0, massForward = 0;
  btScalar springImpulse = 0, damperImpulse = 0, stopImpulse = 0;
  btScalar sideImpulse = 0, forwardImpulse = 0, brakeImpulse = 0;
  btScalar motorImpulse = 0, brakeLimit = 0, forwardCap = 0;

  btVector3 RelativeVelocity(const SolverBody& b) const { return b.VelocityAt(r) - groundVelocity; }
  btScalar load() const { return std::max(btScalar(0), springImpulse + damperImpulse + stopImpulse); }
};

// Shares of the body's weight: as even as possible while balancing about the centre of mass
// (in the body's ground plane).
void SprungShares(const std::vector<btVector3>& local, std::vector<btScalar>& out) {
  const size_t n = local.size();
  out.assign(n, n ? btScalar(1) / btScalar(n) : btScalar(0));
  if (n < 2) return;
  // Constraints A w = (1, 0, 0) with rows (1, x_i, z_i); least change from the even split.
  btScalar s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  btScalar aw[3] = {0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    const btScalar row[3] = {1, local[i].x(), local[i].z()};
    for (int a = 0; a < 3; ++a) {
      aw[a] += row[a] * out[i];
      for (int b = 0; b < 3; ++b) s[a][b] += row[a] * row[b];
    }
  }
  for (int a = 0; a < 3; ++a) s[a][a] += btScalar(1e-6);  // wheels in a line: stay solvable
  const btMatrix3x3 m(s[0][0], s[0][1], s[0][2], s[1][0], s[1][1], s[1][2], s[2][0], s[2][1], s[2][2]);
  const btVector3 lambda = m.inverse() * btVector3(1 - aw[0], -aw[1], -aw[2]);
  btScalar sum = 0;
  for (size_t i = 0; i < n; ++i) {
    out[i] = std::max(btScalar(0), out[i] + lambda.x() + lambda.y() * local[i].x() + lambda.z() * local[i].z());
    sum += out[i];
  }
  for (auto& w : out) w = sum > 0 ? w / sum : btScalar(1) / btScalar(n);
}

}  // namespace

void WheelSolver::Step(float dt) {
  for (Rigidbody* rb : world_.bodies()) {
    if (!rb->wheels_.empty()) SolveBody(rb, dt);
  }
}

void WheelSolver::SolveBody(Rigidbody* rb, float dt) {
  btRigidBody* body = rb->rb_.get();
  const bool dynamic = !rb->isKinematic_;
  if (dynamic && !body->isActive()) {
    // A parked car sleeps until something drives it.
    bool driven = false;
    for (WheelCollider* w : rb->wheels_) driven = driven || (w->isActiveAndEnabled() && w->motorTorque != 0.0f);
    if (!driven) return;
    body->activate(true);
  }

  const btVector3 com = body->getCenterOfMassPosition();
  const btMatrix3x3 basis = body->getWorldTransform().getBasis();
  // Scratch lists kept from step to step (their capacity stays), so a steady step does not
  // allocate. Bodies are solved one after another, never nested.
  static thread_local std::vector<WheelWork> work;
  static thread_local std::vector<btVector3> localAnchors;
  work.clear();
  localAnchors.clear();
  for (WheelCollider* w : rb->wheels_) {
    if (!w->isActiveAndEnabled()) continue;
    WheelWork ww;
    ww.wheel = w;
    const Transform* t = w->transform();
    ww.up = ToBt(t->up()).normalized();
    ww.anchor = ToBt(t->TransformPoint(w->center));
    localAnchors.push_back(basis.transpose() * (ww.anchor - com));
    const btScalar radius = std::max(w->radius, 0.01f);
    const btScalar travel = std::max(w->suspensionDistance, 0.0f);
    // Start a radius above the centre so ground that has come up through the wheel is still
    // found and pushed out rather than fallen through.
    const btVector3 from = ww.anchor + ww.up * radius;
    const btVector3 to = ww.anchor - ww.up * (travel + radius);
    WheelRay ray(from, to, rb, w->gameObject()->layer(), world_);
    world_.dynamics().rayTest(from, to, ray);
    if (ray.hasHit() && ray.collider) {
      ww.grounded = true;
      ww.contact = ray.m_hitPointWorld;
      ww.normal = ray.m_hitNormalWorld.normalized();
      if (ww.normal.dot(ww.up) < 0) ww.normal = -ww.normal;
      const btScalar fromAnchor = ray.m_closestHitFraction * (travel + 2 * radius) - radius;
      ww.extension = fromAnchor - radius;
      ww.penetration = std::max(btScalar(0), -ww.extension);
      ww.groundCollider = ray.collider;
      if (ray.proxy && ray.proxy->kind == PhysicsProxy::Kind::Body) {
        btRigidBody* g = btRigidBody::upcast(ray.proxy->object);
        if (g) {
          ww.groundVelocity = g->getVelocityInLocalPoint(ww.contact - g->getCenterOfMassPosition());
          if (!g->isStaticOrKinematicObject()) ww.groundBody = g;
        }
      }
    }
    work.push_back(ww);
  }

  static thread_local std::vector<btScalar> shares;
  shares.clear();
  SprungShares(localAnchors, shares);
  const btScalar mass = dynamic ? rb->mass_ : 0;
  const btVector3 gravity = dynamic ? body->getGravity() : btVector3(0, 0, 0);

  SolverBody sb;
  sb.invMass = body->getInvMass();
  sb.invInertia = body->getInvInertiaTensorWorld();
  sb.linearFactor = body->getLinearFactor();
  sb.angularFactor = body->getAngularFactor();
  // The velocity the body will have after this step's forces and gravity, before the wheels.
  sb.v = body->getLinearVelocity() + (body->getTotalForce() * sb.invMass + gravity * sb.linearFactor) * dt;
  sb.w = body->getAngularVelocity() + sb.invInertia * body->getTotalTorque() * dt;

  for (size_t i = 0; i < work.size(); ++i) {
    WheelWork& ww = work[i];
    WheelCollider* w = ww.wheel;
    ww.sprung = shares[i] * mass;
    if (!ww.grounded) continue;
    // The tyre's frame on the ground plane: rolling direction (steered) and its right.
    const btVector3 heading =
        ToBt(w->transform()->rotation() * (Quaternion::AngleAxis(w->steerAngle, Vector3::up()) * Vector3::forward()));
    ww.forward = heading - ww.normal * heading.dot(ww.normal);
    if (ww.forward.length2() < btScalar(1e-8)) ww.forward = ww.normal.cross(basis.getColumn(0));
    ww.forward.normalize();
    ww.side = ww.normal.cross(ww.forward).normalized();
    if (!dynamic) continue;
    ww.r = ww.contact + ww.up * w->forceAppPointDistance - com;
    ww.rateAxis = ww.normal / std::max(ww.normal.dot(ww.up), btScalar(0.2));
    ww.rateResponse = std::max(sb.Response(ww.r, ww.up, ww.rateAxis), btScalar(0));
    ww.massSide = sb.EffectiveMass(ww.r, ww.side);
    ww.massForward = sb.EffectiveMass(ww.r, ww.forward);

    // Spring: carries the wheel's share of the weight at the target point, stiffer or softer
    // around it.
    const btScalar travel = std::max(w->suspensionDistance, 0.0f);
    const btScalar compression = travel - std::clamp(ww.extension, btScalar(0), travel);
    const btScalar rest = Mathf::Clamp01(w->targetPosition) * travel;
    const btScalar load = std::max(btScalar(0), -gravity.dot(ww.up));
    const btScalar force = ww.sprung * load + std::max(0.0f, w->spring) * (compression - rest);
    ww.springImpulse = std::max(btScalar(0), force) * dt;

    const btScalar radius = std::max(w->radius, 0.01f);
    ww.motorImpulse = w->motorTorque / radius * dt;
    ww.brakeLimit = (std::max(0.0f, w->brakeTorque) + std::max(0.0f, w->wheelDampingRate)) / radius * dt;
  }
  if (dynamic) {
    for (auto& ww : work) {
      if (ww.grounded) sb.ApplyImpulse(ww.up * ww.springImpulse, ww.r);
    }
  }

  for (int it = 0; it < kIterations && dynamic; ++it) {
    for (auto& ww : work) {
      if (!ww.grounded) continue;
      WheelCollider* w = ww.wheel;
      // Damper, solved implicitly (the spring's stiffness over one step counts as damping too),
      // so it calms the body without ever throwing it back. It cannot pull below zero load.
      const btScalar c = (std::max(0.0f, w->damper) + std::max(0.0f, w->spring) * dt) * dt;
      if (c > 0 && ww.rateResponse > 0) {
        const btScalar vu = ww.RelativeVelocity(sb).dot(ww.rateAxis);
        btScalar delta = -(c * vu + ww.damperImpulse) / (1 + c * ww.rateResponse);
        const btScalar next = std::max(ww.damperImpulse + delta, -ww.springImpulse);
        delta = next - ww.damperImpulse;
        ww.damperImpulse = next;
        sb.ApplyImpulse(ww.up * delta, ww.r);
      }
      // Bump stop: the ground came above full compression; push it out, gently.
      if (ww.penetration > 0 && ww.rateResponse > 0) {
        const btScalar vu = ww.RelativeVelocity(sb).dot(ww.rateAxis);
        const btScalar bias = std::min(btScalar(0.2) * ww.penetration / dt, btScalar(2));
        const btScalar next = std::max(btScalar(0), ww.stopImpulse + (bias - vu) / ww.rateResponse);
        sb.ApplyImpulse(ww.up * (next - ww.stopImpulse), ww.r);
        ww.stopImpulse = next;
      }
      const btScalar load = ww.load();
      // Sideways grip: hold the contact patch still up to the tyre's grip.
      {
        const WheelFrictionCurve& fc = w->sidewaysFriction;
        const btScalar grip = w->sliding_ ? fc.SlidingGrip(w->hit_.sidewaysSlip) : fc.Peak();
        const btScalar cap = load * std::max(0.0f, fc.stiffness) * std::max(btScalar(0), grip);
        const btScalar vs = ww.RelativeVelocity(sb).dot(ww.side);
        const btScalar next = std::clamp(ww.sideImpulse - vs * ww.massSide, -cap, cap);
        sb.ApplyImpulse(ww.side * (next - ww.sideImpulse), ww.r);
        ww.sideImpulse = next;
      }
      // Rolling direction: motor push plus brake (which holds the patch like static friction),
      // all within the tyre's grip.
      {
        const WheelFrictionCurve& fc = w->forwardFriction;
        const btScalar grip = w->spinning_ ? fc.SlidingGrip(w->hit_.forwardSlip) : fc.Peak();
        ww.forwardCap = load * std::max(0.0f, fc.stiffness) * std::max(btScalar(0), grip);
        const btScalar vf = ww.RelativeVelocity(sb).dot(ww.forward);
        ww.brakeImpulse = std::clamp(ww.brakeImpulse - vf * ww.massForward, -ww.brakeLimit, ww.brakeLimit);
        const btScalar next = std::clamp(ww.motorImpulse + ww.brakeImpulse, -ww.forwardCap, ww.forwardCap);
        sb.ApplyImpulse(ww.forward * (next - ww.forwardImpulse), ww.r);
        ww.forwardImpulse = next;
      }
    }
  }

  if (dynamic) {
    // Hand the impulses to the physics engine; the body ends the step with exactly the velocity
    // solved above (plus whatever its collisions add).
    for (auto& ww : work) {
      if (!ww.grounded) continue;
      const btVector3 j = ww.up * (ww.springImpulse + ww.damperImpulse + ww.stopImpulse) + ww.side * ww.sideImpulse +
                          ww.forward * ww.forwardImpulse;
      body->applyImpulse(j, ww.r);
      if (ww.groundBody) {
        ww.groundBody->activate();
        ww.groundBody->applyImpulse(-j, ww.contact - ww.groundBody->getCenterOfMassPosition());
      }
    }
  }

  // What the wheel reports and how it turns.
  for (auto& ww : work) {
    WheelCollider* w = ww.wheel;
    const btScalar radius = std::max(w->radius, 0.01f);
    const btScalar travel = std::max(w->suspensionDistance, 0.0f);
    const btScalar inertia = std::max(btScalar(0.5) * std::max(w->mass, 0.1f) * radius * radius, btScalar(1e-3));
    w->sprungMass_ = static_cast<float>(ww.sprung);
    w->grounded_ = ww.grounded;
    if (!ww.grounded) {
      w->extension_ = travel;
      w->spin_ += w->motorTorque / inertia * dt;
      const float slow = (std::max(0.0f, w->brakeTorque) + std::max(0.0f, w->wheelDampingRate)) / inertia * dt;
      w->spin_ = Mathf::MoveTowards(w->spin_, 0.0f, slow);
      w->sliding_ = w->spinning_ = false;
      w->hit_ = WheelHit{};
    } else {
      w->extension_ = static_cast<float>(std::clamp(ww.extension, btScalar(0), travel));
      WheelHit& h = w->hit_;
      h.point = FromBt(ww.contact);
      h.normal = FromBt(ww.normal);
      h.collider = ww.groundCollider;
      if (dynamic) {
        const btVector3 rel = ww.RelativeVelocity(sb);
        const btScalar vf = rel.dot(ww.forward);
        const bool saturated = ww.forwardCap > 0 && std::fabs(ww.forwardImpulse) >= ww.forwardCap * btScalar(0.999) &&
                               std::fabs(ww.motorImpulse + ww.brakeImpulse) > ww.forwardCap;
        const float rolling = static_cast<float>(vf / radius);
        if (!saturated) {
          w->spin_ = rolling;
        } else if (std::fabs(w->motorTorque) > std::max(0.0f, w->brakeTorque)) {
          // The motor spins the wheel faster than the ground goes by.
          const float excess = w->motorTorque - Mathf::Sign(w->motorTorque) * static_cast<float>(ww.forwardCap / dt * radius);
          w->spin_ += excess / static_cast<float>(inertia) * dt;
          w->spin_ = w->motorTorque > 0 ? std::max(w->spin_, rolling) : std::min(w->spin_, rolling);
        } else {
          w->spin_ = 0.0f;  // locked by the brake, sliding
        }
        h.forwardDir = FromBt(ww.forward);
        h.sidewaysDir = FromBt(ww.side);
        h.force = static_cast<float>(ww.load() / dt);
        h.forwardSlip = static_cast<float>(vf) - w->spin_ * static_cast<float>(radius);
        h.sidewaysSlip = static_cast<float>(rel.dot(ww.side));
        w->sliding_ = std::fabs(h.sidewaysSlip) > w->sidewaysFriction.extremumSlip;
        w->spinning_ = std::fabs(h.forwardSlip) > w->forwardFriction.extremumSlip;
      } else {
        h.forwardDir = FromBt(ww.forward);
        h.sidewaysDir = FromBt(ww.side);
        h.force = 0.0f;
        h.forwardSlip = h.sidewaysSlip = 0.0f;
        w->spin_ = 0.0f;
      }
    }
    w->spin_ = Mathf::Clamp(w->spin_, -500.0f, 500.0f);
    w->spinAngle_ = std::fmod(w->spinAngle_ + w->spin_ * dt * Mathf::Rad2Deg, 360.0f);
  }
}

}  // namespace fr
