#pragma once
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace fr {

// A triangle mesh (ground, road, buildings): three vertex indices per triangle, vertices in the
// object's local space. Meant for static scenery; on a moving body it only works when the body
// is kinematic. Triangles with a bad index, a non-finite vertex or no area are left out, with
// one log line naming the object.
//
// Scene files give the triangles inline ("vertices", "triangles") or name a mesh resource
// ("mesh"), which is then shared with whatever else draws or samples that mesh (read once).
class MeshCollider : public Collider {
 public:
  static void Reflect(Reflector<MeshCollider>& r);
  void OnEnable() override;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  // Triangles the last build kept (after the bad ones were left out).
  int triangleCount() const { return builtTriangles_; }
  // The index in triangles() / 3 of a triangle of the built mesh.
  int SourceTriangle(int built) const;

  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
  bool concave() const override { return true; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::string mesh_;  // a mesh resource path, read when enabled if no triangles are inline
  mutable int builtTriangles_ = 0;
  mutable std::vector<int> sourceTriangle_;
};

}  // namespace fr
