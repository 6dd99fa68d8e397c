/*
 * Tells whether a trigger overlaps a triangle mesh, in place of Bullet's full contact generation
 * for such pairs. Install registers a creator for both shape orders, and each creator passes solid
 * pairs on to the ordinary algorithm. For a trigger pair, processCollision moves the convex shape
 * into mesh space, lets FirstOverlap test nearby triangles up to the first hit, then reports one
 * nominal contact in the algorithm's own manifold.
 */
#include "platform/physics/TriggerMeshAlgorithm.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace fr {

namespace {

// Separating-axis test of a box (half extents `h`, centred at the origin of its own frame)
// against a triangle given in that frame: the box's three axes, the triangle's normal and the
// nine edge-by-axis crosses.
bool BoxTouchesTriangle(const btVector3& h, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 e[3] = {b - a, c - b, a - c};
  auto separated = [&](const btVector3& axis) {
    // Parallel edges or a degenerate triangle give an axis of almost no length. It can prove
    // nothing, so it counts as not separating and the other axes decide.
    if (axis.length2() < btScalar(1e-12)) return false;
    const btScalar pa = a.dot(axis), pb = b.dot(axis), pc = c.dot(axis);
    const btScalar r = h.x() * btFabs(axis.x()) + h.y() * btFabs(axis.y()) + h.z() * btFabs(axis.z());
    // The axis need not be unit length, as both sides grow with it. The comparison is strict, so
    // mere touching counts as overlap.
    return std::min({pa, pb, pc}) > r || std::max({pa, pb, pc}) < -r;
  };
  for (int i = 0; i < 3; ++i) {
    // Along the box's own axes the projection is just the coordinate: with h.x = 1 and corners
    // from x = 1.5 to 2, lo is above 1 and the two are apart.
    const btScalar lo = std::min({a[i], b[i], c[i]}), hi = std::max({a[i], b[i], c[i]});
    if (lo > h[i] || hi < -h[i]) return false;
  }
  if (separated(e[0].cross(e[1]))) return false;
  const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  for (const btVector3& edge : e) {
    for (const btVector3& axis : axes) {
      if (separated(axis.cross(edge))) return false;
    }
  }
  return true;
}

// Visits the triangles near the convex shape until one overlaps it.
class FirstOverlap : public btTriangleCallback {
 public:
  FirstOverlap(const btConvexShape* convex, const btTransform& convexInMesh) : convex_(convex), convexInMesh_(convexInMesh) {
    if (convex->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      box_ = true;
      half_ = static_cast<const btBoxShape*>(convex)->getHalfExtentsWithMargin();
      meshInBox_ = convexInMesh.inverse();
    }
  }

  void processTriangle(btVector3* tri, int, int) override {
    // The mesh goes on calling for the remaining triangles, so this keeps the first hit and skips
    // the work.
    if (found) return;
    if (box_) {
      found = BoxTouchesTriangle(half_, meshInBox_ * tri[0], meshInBox_ * tri[1], meshInBox_ * tri[2]);
    } else {
      btTriangleShape triangle(tri[0], tri[1], tri[2]);
      triangle.setMargin(0);
      // The distance is between the shapes' cores; round shapes (spheres, capsules) are their
      // core plus the margin.
      btGjkEpaSolver2::sResults r;
      if (btGjkEpaSolver2::Distance(convex_, convexInMesh_, &triangle, btTransform::getIdentity(), btVector3(0, 1, 0), r)) {
        // A sphere of radius 0.5 has a point as its core and 0.5 as its margin, so a triangle 0.3
        // from its centre overlaps.
        found = r.distance < convex_->getMargin();
      } else {
        // False means that the cores meet or that the solver failed; only the first is an overlap.
        found = r.status == btGjkEpaSolver2::sResults::Penetrating;
      }
    }
    if (found) {
      normal = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
      normal = normal.length2() > 0 ? normal.normalized() : btVector3(0, 1, 0);
      point = (tri[0] + tri[1] + tri[2]) / 3;
    }
  }

  bool found = false;
  btVector3 normal{0, 1, 0}, point{0, 0, 0};  // mesh space

 private:
  const btConvexShape* convex_;
  btTransform convexInMesh_;
  bool box_ = false;
  btVector3 half_{0, 0, 0};
  btTransform meshInBox_;
};

// Triggers only ask whether there is an overlap; the depth reported is nominal.
constexpr btScalar kOverlap = btScalar(-1e-3);

}  // namespace

TriggerMeshAlgorithm::TriggerMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1, bool meshFirst)
    : btActivatingCollisionAlgorithm(ci, body0, body1), meshFirst_(meshFirst) {}

TriggerMeshAlgorithm::~TriggerMeshAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                            const btDispatcherInfo&, btManifoldResult* result) {
  const btCollisionObjectWrapper* convexWrap = meshFirst_ ? body1 : body0;
  const btCollisionObjectWrapper* meshWrap = meshFirst_ ? body0 : body1;
  const auto* convex = static_cast<const btConvexShape*>(convexWrap->getCollisionShape());
  const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  // Contacts from the last run go first, so a pair that has parted ends with an empty manifold.
  manifold_->clearManifold();
  // Inside a compound the result carries the compound's shared manifold to the next child: put
  // it back when done.
  btPersistentManifold* shared = result->getPersistentManifold();
  result->setPersistentManifold(manifold_);
  struct Restore {
    btManifoldResult* r;
    btPersistentManifold* m;
    ~Restore() { r->setPersistentManifold(m); }
  } restore{result, shared};

  const btTransform& meshWorld = meshWrap->getWorldTransform();
  // Working in mesh space leaves the triangles where they are and gives the bounds
  // processAllTriangles expects.
  const btTransform convexInMesh = meshWorld.inverse() * convexWrap->getWorldTransform();
  btVector3 lo, hi;
  convex->getAabb(convexInMesh, lo, hi);
  FirstOverlap finder(convex, convexInMesh);
  mesh->processAllTriangles(&finder, lo, hi);
  if (!finder.found) return;
  // The result wants the normal on its second body pointing at the first, and the point on the
  // second body.
  const btVector3 n = meshWorld.getBasis() * finder.normal;
  const btVector3 onMesh = meshWorld * finder.point;
  if (!meshFirst_) {
    result->addContactPoint(n, onMesh, kOverlap);
  } else {
    // Here the convex shape is second, so the normal flips. Bullet finds the first body's point as
    // point + normal * depth, and the shift by n * kOverlap cancels that, putting it back on
    // onMesh.
    result->addContactPoint(-n, onMesh + n * kOverlap, kOverlap);
  }
}

void TriggerMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* TriggerMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
  // One side without contact response is enough. The choice is made when the pair's algorithm is
  // created, not on each step.
  const bool trigger = !body0->getCollisionObject()->hasContactResponse() || !body1->getCollisionObject()->hasContactResponse();
  if (!trigger) {
    return m_swapped ? solidSwapped.CreateCollisionAlgorithm(ci, body0, body1) : solid.CreateCollisionAlgorithm(ci, body0, body1);
  }
  // The dispatcher frees algorithms itself, so the memory has to come from it.
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerMeshAlgorithm));
  return new (mem) TriggerMeshAlgorithm(ci, body0, body1, m_swapped);
}

// The dispatcher keeps pointers to both creators, so they must live as long as it uses them. Shape
// types below CONCAVE_SHAPES_START_HERE are the convex ones, which the casts in processCollision
// rely on.
void TriggerMeshAlgorithm::Install(btCollisionDispatcher& dispatcher, CreateFunc& convexFirst, CreateFunc& meshFirst) {
  convexFirst.m_swapped = false;
  meshFirst.m_swapped = true;
  for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
    dispatcher.registerCollisionCreateFunc(type, TRIANGLE_MESH_SHAPE_PROXYTYPE, &convexFirst);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, type, &meshFirst);
  }
}

}  // namespace fr
