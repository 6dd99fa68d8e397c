#include "platform/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace fr {

namespace {
uint64_t KeyOf(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

Vector3 VelocityOf(Collider* c) {
  Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
  return rb ? rb->velocity() : Vector3::zero();
}
}  // namespace

// How fast they met: the velocities going into the step, before the contact pushed back.
Vector3 ContactTracker::ImpactVelocityOf(Collider* c) {
  Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
  return rb && rb->rb_ ? rb->impactVelocity_ : VelocityOf(c);
}

namespace {

// The collision as the object on one side of the manifold sees it.
Collision Describe(const btPersistentManifold& m, bool selfIsBody0, Collider* self, Collider* other, float limit) {
  Collision col;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = other->gameObject();
  col.transform = other->transform();
  const PhysicsProxy* selfProxy = PhysicsWorld::ProxyOf(selfIsBody0 ? m.getBody0() : m.getBody1());
  const PhysicsProxy* otherProxy = PhysicsWorld::ProxyOf(selfIsBody0 ? m.getBody1() : m.getBody0());
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& pt = m.getContactPoint(i);
    if (pt.getDistance() > limit) continue;
    // The engine's normal points from body 1 toward body 0.
    const Vector3 n = FromBt(pt.m_normalWorldOnB) * (selfIsBody0 ? 1.0f : -1.0f);
    ContactPoint cp;
    cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    cp.normal = n;
    cp.separation = pt.getDistance();
    cp.thisCollider = selfProxy ? PhysicsWorld::ColliderOf(*selfProxy, selfIsBody0 ? pt.m_index0 : pt.m_index1) : self;
    cp.otherCollider = otherProxy ? PhysicsWorld::ColliderOf(*otherProxy, selfIsBody0 ? pt.m_index1 : pt.m_index0) : other;
    if (!cp.thisCollider) cp.thisCollider = self;
    if (!cp.otherCollider) cp.otherCollider = other;
    col.contacts.push_back(cp);
    col.impulse += n * pt.getAppliedImpulse();
  }
  col.relativeVelocity = ContactTracker::ImpactVelocityOf(self) - ContactTracker::ImpactVelocityOf(other);
  return col;
}
}  // namespace

ContactTracker::ContactTracker(PhysicsWorld& world) : world_(world) {
  pairs_ = WithRoom<Pair>();
  pendingExits_ = WithRoom<Pair>();
  exitRound_ = WithRoom<Pair>();
}

void ContactTracker::Update() {
  struct Found {
    Pair pair;
    const btPersistentManifold* manifold;
    bool aIsBody0;
    float limit;
    int order;  // manifold order: among equal keys the first found wins
  };
  // Scratch lists kept from step to step (their capacity stays, made for a busy stage from the
  // start): a steady step does not allocate, nor does one with a new contact.
  static thread_local std::vector<Found> found = WithRoom<Found>();
  found.clear();
  btDispatcher* d = world_.dynamics().getDispatcher();
  const int n = d->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const PhysicsProxy* p0 = PhysicsWorld::ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = PhysicsWorld::ProxyOf(m->getBody1());
    if (!p0 || !p1 || !world_.ShouldPair(*p0, *p1)) continue;
    const bool trigger = p0->kind == PhysicsProxy::Kind::Trigger || p1->kind == PhysicsProxy::Kind::Trigger;
    const float limit = trigger ? 0.0f : PhysicsWorld::kContactOffset;
    int first = -1;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      if (m->getContactPoint(j).getDistance() <= limit) {
        first = j;
        break;
      }
    }
    if (first < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(first);
    Collider* c0 = PhysicsWorld::ColliderOf(*p0, pt.m_index0);
    Collider* c1 = PhysicsWorld::ColliderOf(*p1, pt.m_index1);
    if (!c0 || !c1) continue;
    Found f;
    f.pair.key = KeyOf(p0->id, p1->id);
    f.pair.trigger = trigger;
    f.aIsBody0 = p0->id < p1->id;
    f.pair.a = f.aIsBody0 ? Side{c0, p0->id} : Side{c1, p1->id};
    f.pair.b = f.aIsBody0 ? Side{c1, p1->id} : Side{c0, p0->id};
    f.manifold = m;
    f.limit = limit;
    f.order = static_cast<int>(found.size());
    found.push_back(std::move(f));
  }
  // Ordered by key, then as found (a plain sort with the tie broken by hand: a stable sort would
  // take a temporary buffer every step).
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    return x.pair.key != y.pair.key ? x.pair.key < y.pair.key : x.order < y.order;
  });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.pair.key == y.pair.key; }),
              found.end());

  // Merge with the pairs of the last step.
  static thread_local std::vector<Pair> next = WithRoom<Pair>();
  static thread_local std::vector<Event> events = WithRoom<Event>();
  next.clear();
  events.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < found.size()) {
    if (j == found.size() || (i < pairs_.size() && pairs_[i].key < found[j].pair.key)) {
      if (pairs_[i].entered) events.push_back({pairs_[i].key, false, pairs_[i], {}, {}});
      ++i;
    } else if (i == pairs_.size() || found[j].pair.key < pairs_[i].key) {
      Found& f = found[j];
      Event e{f.pair.key, true, f.pair, {}, {}};
      if (!f.pair.trigger) {
        Collider* a = f.pair.a.collider.get();
        Collider* b = f.pair.b.collider.get();
        e.forA = Describe(*f.manifold, f.aIsBody0, a, b, f.limit);
        e.forB = Describe(*f.manifold, !f.aIsBody0, b, a, f.limit);
      }
      events.push_back(std::move(e));
      next.push_back(f.pair);
      ++j;
    } else {
      next.push_back(pairs_[i]);  // still touching: keep who it was reported as
      ++i;
      ++j;
    }
  }
  pairs_.swap(next);  // `next` keeps the old list's memory for the next step

  // Handlers may disable or move colliders; a pair that ended meanwhile gets no late enter.
  for (Event& e : events) {
    if (e.enter) {
      auto it = std::lower_bound(pairs_.begin(), pairs_.end(), e.key, [](const Pair& p, uint64_t k) { return p.key < k; });
      if (it == pairs_.end() || it->key != e.key || it->entered) continue;
      it->entered = true;
      Deliver(e.pair, true, &e.forA, &e.forB);
    } else {
      Deliver(e.pair, false, nullptr, nullptr);
    }
  }
  FlushExits();
}

void ContactTracker::EndPairsOf(uint32_t proxyId) {
  auto ends = [proxyId](const Pair& p) { return p.a.proxyId == proxyId || p.b.proxyId == proxyId; };
  for (auto& p : pairs_) {
    if (ends(p) && p.entered) pendingExits_.push_back(p);
  }
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), ends), pairs_.end());
}

void ContactTracker::EndPairsOfCollider(const Collider* c) {
  auto ends = [c](const Pair& p) { return p.a.collider.get() == c || p.b.collider.get() == c; };
  for (auto& p : pairs_) {
    if (ends(p) && p.entered) pendingExits_.push_back(p);
  }
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), ends), pairs_.end());
}

void ContactTracker::FlushExits() {
  // Each round takes the queue and leaves the last round's (emptied) storage in its place; a
  // flush from inside a handler works on a list of its own.
  std::vector<Pair> nested;
  std::vector<Pair>& list = flushing_ ? nested : exitRound_;
  const bool outer = !flushing_;
  flushing_ = true;
  while (!pendingExits_.empty()) {
    list.clear();
    list.swap(pendingExits_);
    for (const Pair& p : list) Deliver(p, false, nullptr, nullptr);
  }
  list.clear();
  if (outer) flushing_ = false;
}

void ContactTracker::Clear() {
  pairs_.clear();
  pendingExits_.clear();
}

Collision ContactTracker::ExitCollision(Collider* self, Collider* other) {
  Collision c;
  c.collider = other;
  c.rigidbody = other->attachedRigidbody();
  c.gameObject = other->gameObject();
  c.transform = other->transform();
  c.relativeVelocity = VelocityOf(self) - VelocityOf(other);
  return c;
}

void ContactTracker::Deliver(const Pair& p, bool enter, const Collision* forA, const Collision* forB) {
  DeliverTo(p.a.collider, p.b.collider, p.trigger, enter, forA);
  DeliverTo(p.b.collider, p.a.collider, p.trigger, enter, forB);
}

void ContactTracker::DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger, bool enter,
                               const Collision* c) {
  Collider* s = self.get();
  Collider* o = other.get();
  if (!s || !o) return;
  Collision exit;
  if (!trigger && !c) {
    exit = ExitCollision(s, o);
    c = &exit;
  }
  // The collider's own object, then its rigid body's object when that is another one.
  GameObject* targets[2] = {s->gameObject(), nullptr};
  if (Rigidbody* rb = s->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  for (GameObject* go : targets) {
    if (!go) continue;
    // Handles taken first, as handlers may add or destroy components. Objects have a handful of
    // components, so the handles live on the stack; traffic crossing trigger volumes every step
    // must not allocate.
    constexpr size_t kOnStack = 16;
    std::array<Ref<Component>, kOnStack> onStack;
    std::vector<Ref<Component>> onHeap;
    const auto& comps = go->components();
    Ref<Component>* receivers = onStack.data();
    if (comps.size() > kOnStack) {
      onHeap.resize(comps.size());
      receivers = onHeap.data();
    }
    const size_t count = comps.size();
    for (size_t k = 0; k < count; ++k) receivers[k] = comps[k].get();
    for (size_t k = 0; k < count; ++k) {
      Component* comp = receivers[k].get();
      if (!comp || !comp->isActiveAndEnabled()) continue;
      Collider* otherNow = other.get();
      if (!otherNow) return;
      if (trigger) {
        if (enter) {
          comp->OnTriggerEnter(otherNow);
        } else {
          comp->OnTriggerExit(otherNow);
        }
      } else if (enter) {
        comp->OnCollisionEnter(*c);
      } else {
        comp->OnCollisionExit(*c);
      }
    }
  }
}

}  // namespace fr
