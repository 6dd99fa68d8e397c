/*
 * Keeps a local pose per node and works out the world pose only when it is asked for. Local
 * setters store the value, mark the subtree dirty and notify the owner; world setters convert into
 * the parent's space and then use the local ones. Getters and point conversions call UpdateCache,
 * which refreshes dirty ancestors first. SetParent keeps parent_ and the parent's children_ in
 * step, and the searches and paths walk those links.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace fr {

namespace {
// An axis with scale 0 gives 0 instead of a division by zero: (4, 3, 1) by (2, 0, 1) is (2, 0, 1).
Vector3 SafeDiv(const Vector3& v, const Vector3& s) {
  return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
}  // namespace

const std::string& Transform::name() const { return owner_->name(); }

void Transform::Invalidate() {
  // Rises even when the transform is already dirty, so a repeated change still counts.
  ++version_;
  // A dirty transform always has dirty descendants (a child only gets clean after its parent
  // did), so the walk can stop at the first subtree that is already dirty.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->Invalidate();
}

void Transform::UpdateCache() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->UpdateCache();
    worldRot_ = Quaternion::Normalize(parent_->worldRot_ * localRotation_);
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    // With a parent at x = 10, scale 2 and no rotation, a local x of 1 ends up at 10 + 2 * 1 = 12.
    worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Vector3::Scale(parent_->worldScale_, localPosition_);
  } else {
    worldRot_ = localRotation_;
    worldScale_ = localScale_;
    worldPos_ = localPosition_;
  }
  dirty_ = false;
}

Vector3 Transform::position() const {
  UpdateCache();
  return worldPos_;
}
Quaternion Transform::rotation() const {
  UpdateCache();
  return worldRot_;
}
Vector3 Transform::lossyScale() const {
  UpdateCache();
  return worldScale_;
}

void Transform::SetPosition(const Vector3& p) {
  if (parent_) {
    SetLocalPosition(parent_->InverseTransformPoint(p));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(const Quaternion& q) {
  if (parent_) {
    // Chosen so that the parent's rotation times the local one gives q again.
    SetLocalRotation(Quaternion::Inverse(parent_->rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  // Marked dirty before the owner is told, so a world pose read in the callback is computed from
  // the new value.
  Invalidate();
  owner_->OnTransformChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = Quaternion::Normalize(q);
  Invalidate();
  owner_->OnTransformChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Invalidate();
  owner_->OnTransformChanged();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  UpdateCache();
  return worldPos_ + worldRot_ * Vector3::Scale(worldScale_, p);
}
// Undoes TransformPoint in reverse order: offset, rotation, scale.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  UpdateCache();
  return SafeDiv(Quaternion::Inverse(worldRot_) * (p - worldPos_), worldScale_);
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  UpdateCache();
  return worldRot_ * Vector3::Scale(worldScale_, v);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  UpdateCache();
  return SafeDiv(Quaternion::Inverse(worldRot_) * v, worldScale_);
}

void Transform::Translate(const Vector3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

// Self multiplies on the right and turns about the object's own axes; otherwise q goes on the left
// and turns about the world axes.
void Transform::Rotate(const Vector3& euler, Space space) {
  const Quaternion q = Quaternion::Euler(euler);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

// Turns the offset from the point, then the object itself: half a turn about the y axis through
// (1, 0, 0) takes (2, 0, 0) to (0, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Read before the links change, because UpdateCache works from the current parent.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      parent_->UpdateCache();
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->worldRot_) * wr);
      localScale_ = SafeDiv(ws, parent_->worldScale_);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  Invalidate();
  owner_->OnParentChanged();
}

void Transform::RemoveChild(Transform* c) {
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::FindChild(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

// Empty parts are skipped, so A//B and A/B/ both mean A/B. An empty path returns this transform,
// but one made only of slashes returns null. Where children share a name, only the first is
// followed.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return cur == this ? (path.empty() ? const_cast<Transform*>(this) : nullptr) : const_cast<Transform*>(cur);
}

// Checks the direct children first, then each child's subtree in turn, so a deep match under the
// first child wins over a shallower one under the second.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->name() == name) return c;
  }
  for (Transform* c : children_) {
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

// True for the transform itself as well; SaveRefs needs this to count the root as part of its own
// tree.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_->RootIndex();
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal: of 4 siblings 3 remain, so 0 to 3 are valid and 3 means last.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop needs a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

std::string Transform::GetPath() const {
  std::string p = name();
  for (const Transform* t = parent_; t; t = t->parent_) p = t->name() + "/" + p;
  return p;
}

}  // namespace fr
