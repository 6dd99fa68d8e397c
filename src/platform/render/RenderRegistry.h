#pragma once
#include <algorithm>
#include <vector>

namespace fr {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderEnvironment;

// The enabled render components of the world, kept by their OnEnable/OnDisable so a frame need
// not walk the scene. Order of addition is kept (deterministic draws).
class RenderRegistry {
 public:
  static std::vector<MeshRenderer*>& renderers();
  static std::vector<Camera*>& cameras();
  static std::vector<Light*>& lights();
  static std::vector<ParticleSystem*>& particles();
  static std::vector<BlobShadow*>& shadows();
  static std::vector<RenderEnvironment*>& environments();
  // Bumped when the set of renderers changes (static batches are rebuilt then).
  static unsigned long long& rendererEpoch();

  template <class T>
  static void Add(std::vector<T*>& v, T* c) {
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    ++rendererEpoch();
  }
  template <class T>
  static void Remove(std::vector<T*>& v, T* c) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) {
      v.erase(it);
      ++rendererEpoch();
    }
  }
};

}  // namespace fr
