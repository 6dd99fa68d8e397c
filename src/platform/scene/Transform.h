#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace fr {

class GameObject;

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent; part of the object.
// World values are computed through the parent chain and cached until something above changes.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }
  const std::string& name() const;

  // World space.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  // Parent space.
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f, Vector3::up())); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // Hierarchy. Children keep their order; SetParent appends.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  // Descendant by slash-separated path of names ("PlayerArrow/Arrow"); inactive ones included.
  Transform* Find(std::string_view path) const;
  // First direct child with that name.
  Transform* FindChild(std::string_view name) const;
  // Depth-first search of all descendants.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  // Path from the root, "A/B/C".
  std::string GetPath() const;

  // Bumped whenever the world placement of this transform (or an ancestor) may have changed.
  uint64_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  void Invalidate();
  void UpdateCache() const;
  void RemoveChild(Transform* c);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();

  mutable bool dirty_ = true;
  mutable Vector3 worldPos_;
  mutable Quaternion worldRot_;
  mutable Vector3 worldScale_ = Vector3::one();
  uint64_t version_ = 1;
};

}  // namespace fr
