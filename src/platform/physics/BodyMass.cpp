/*
 * Works out where a body made of several shapes balances and how hard it is to turn about each
 * object axis. Of runs two passes: the first weights part positions by volume to find the centre,
 * the second shares the mass out by volume and sums the inertias about that centre. The second
 * pass needs the first one's total and centre, so they cannot be merged.
 */
#include "platform/physics/BodyMass.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletConvert.h"

namespace fr {

namespace {

btScalar ShapeVolume(const btCollisionShape* s) {
  constexpr btScalar kPi = SIMD_PI;
  btScalar v = 0;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      v = 8 * h.x() * h.y() * h.z();
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(s)->getRadius();
      v = 4 * kPi * r * r * r / 3;
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(s);
      const btScalar r = c->getRadius();
      // The cylinder between the caps, 2 * getHalfHeight() long, plus the two caps as one sphere.
      v = kPi * r * r * 2 * c->getHalfHeight() + 4 * kPi * r * r * r / 3;
      break;
    }
    default: {
      // Other shapes count as their bounding box, which can overstate their share of the mass.
      btVector3 lo, hi;
      s->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 e = hi - lo;
      v = e.x() * e.y() * e.z();
      break;
    }
  }
  // The floor keeps a flat or empty shape from giving a zero total to divide by.
  return std::max(v, btScalar(1e-9));
}

btVector3 ShapeInertia(const btCollisionShape* s, btScalar mass) {
  btVector3 inertia(0, 0, 0);
  if (s->isConvex()) {
    s->calculateLocalInertia(mass, inertia);
  } else {
    btVector3 lo, hi;
    s->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    // Solid box formula over the bounds: a 2 x 1 x 1 box of mass 12 gives (2, 5, 5).
    inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
              (mass / 12);
  }
  return inertia;
}

}  // namespace

BodyMass BodyMass::Of(const std::vector<Part>& parts, float mass, const std::optional<Vector3>& fixedCenter) {
  const size_t n = parts.size();
  std::vector<btScalar> volume(n);
  btScalar total = 0;
  Vector3 centroid;
  for (size_t i = 0; i < n; ++i) {
    volume[i] = ShapeVolume(parts[i].shape);
    total += volume[i];
    // The part's position counts as its centre: volumes 1 and 3 at x = 0 and 4 balance at x = 3.
    centroid += parts[i].position * static_cast<float>(volume[i]);
  }
  if (total > 0) centroid /= static_cast<float>(total);
  BodyMass out;
  out.centerOfMass = fixedCenter.value_or(centroid);

  // Each part's own inertia turned into the object's axes, moved to the centre of mass; only
  // the diagonal is kept (the body frame stays aligned with the object).
  btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (size_t i = 0; i < n && total > 0; ++i) {
    const btScalar m = mass * volume[i] / total;
    const btVector3 local = ShapeInertia(parts[i].shape, m);
    const btMatrix3x3 rot(ToBt(parts[i].rotation));
    // R * diag(local) * R^T; scaled() multiplies the columns, so it supplies the first product.
    inertia += rot.scaled(local) * rot.transpose();
    const btVector3 d = ToBt(parts[i].position - out.centerOfMass);
    // Parallel axis term |d|^2 * I - d * d^T, times m below. Mass 2 at d = (3, 0, 0) adds (0, 18,
    // 18).
    const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d.dot(d) - d.y() * d.y(),
                            -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
    inertia += shift.scaled(btVector3(m, m, m));
  }
  // Bullet treats zero inertia as unable to turn, so each axis keeps a small positive value.
  const float floor = std::max(mass * 1e-4f, 1e-7f);
  Vector3 diag{static_cast<float>(inertia[0][0]), static_cast<float>(inertia[1][1]), static_cast<float>(inertia[2][2])};
  if (n == 0) diag = Vector3::one() * (mass / 6.0f);  // a unit cube's worth
  out.inertia = {std::max(diag.x, floor), std::max(diag.y, floor), std::max(diag.z, floor)};
  return out;
}

}  // namespace fr
