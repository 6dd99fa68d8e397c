#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace fr {

// The physics engine uses the same component layout and the same rotation formulas as our math
// types, so conversions are plain copies.
inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace fr
