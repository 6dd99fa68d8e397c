#pragma once
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace fr {

// Scene-wide physics: settings and queries. Layers are GameObject::layer() (0..31); a layer mask
// has bit n set to include layer n.
class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kAllLayers = ~0;
  // Everything but the "ignore raycast" layer.
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Objects on these two layers pass through each other (no contacts, no trigger events).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  // When on (the default), queries first push transforms moved by code into the simulation, so
  // they see the scene as it is rather than as the last physics step left it.
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool on);
  static void SyncTransforms();

  // Closest hit along a ray. Colliders that contain the origin are not hit; neither are
  // triggers unless asked for. An infinite distance is allowed.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask = kDefaultRaycastLayers, bool queryTriggers = false);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = kDefaultRaycastLayers, bool queryTriggers = false);
  // Every collider along the ray (its nearest hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                                            bool queryTriggers = false);
  // Sweeps a ball along the ray; `distance` is how far its centre travels to the first touch.
  // Colliders the ball overlaps at the start are not hit.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                         RaycastHit& hit, int layerMask = kDefaultRaycastLayers, bool queryTriggers = false);
};

}  // namespace fr
