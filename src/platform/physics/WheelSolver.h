#pragma once

namespace fr {

class PhysicsWorld;
class Rigidbody;

// The wheels' part of a physics step, run just before the simulation moves the bodies: each
// wheel casts its suspension ray, then one small solver finds the suspension and tyre impulses
// of all wheels of a body together, against the velocity the body is about to have (gravity
// and this step's forces included). Solving them together and as constraints (up to the tyre's
// grip) is what keeps a braked car still instead of trembling; springs and dampers are implicit,
// so stiff settings stay stable; suspension forces act along the wheel's up, so the edges
// between ground triangles (where the normal jumps) give no kicks.
class WheelSolver {
 public:
  explicit WheelSolver(PhysicsWorld& world) : world_(world) {}
  void Step(float dt);

  static constexpr int kIterations = 8;

 private:
  void SolveBody(Rigidbody* rb, float dt);
  PhysicsWorld& world_;
};

}  // namespace fr
