#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/scene/Object.h"

namespace fr {

class Collider;
class PhysicsWorld;
struct PhysicsProxy;

// Turns the physics engine's contact list into enter and exit events, once per overlap start and
// end. Events go to every enabled component of each collider's object and, for a collider on a
// child of a rigid body, of the body's object too. Trigger pairs report OnTriggerEnter/Exit,
// solid pairs with at least one dynamic body report OnCollisionEnter/Exit.
//
// A pair is tracked per pair of physics objects: a rigid body's solid colliders count as one
// object, reported as the collider that touched first.
class ContactTracker {
 public:
  explicit ContactTracker(PhysicsWorld& world);

  // After each physics step: compares this step's contacts with the last and delivers events.
  void Update();
  // A physics object or a compound child leaves the simulation: its overlaps end. The exits
  // wait in a queue until FlushExits, so the caller can finish its bookkeeping first.
  void EndPairsOf(uint32_t proxyId);
  void EndPairsOfCollider(const Collider* c);
  void FlushExits();
  void Clear();
  size_t pairCount() const { return pairs_.size(); }
  static Vector3 ImpactVelocityOf(Collider* c);

 private:
  struct Side {
    Ref<Collider> collider;
    uint32_t proxyId = 0;
  };
  struct Pair {
    uint64_t key = 0;
    Side a, b;  // a has the lower proxy id
    bool trigger = false;
    bool entered = false;  // the enter event went out (so an exit is owed)
  };
  struct Event {
    uint64_t key;
    bool enter;
    Pair pair;
    Collision forA, forB;  // solid pairs only
  };

  void Deliver(const Pair& p, bool enter, const Collision* forA, const Collision* forB);
  void DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger, bool enter, const Collision* c);
  static Collision ExitCollision(Collider* self, Collider* other);

  // Lists start with room for the pairs a busy stage has touching at once.
  static constexpr size_t kPairRoom = 256;
  template <class T>
  static std::vector<T> WithRoom() {
    std::vector<T> v;
    v.reserve(kPairRoom);
    return v;
  }

  PhysicsWorld& world_;
  std::vector<Pair> pairs_;  // sorted by key
  std::vector<Pair> pendingExits_;
  std::vector<Pair> exitRound_;  // FlushExits' list
  bool flushing_ = false;
};

}  // namespace fr
