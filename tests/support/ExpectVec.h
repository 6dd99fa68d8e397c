#pragma once
// The one vector comparison of the tests: each component within `eps`, both vectors printed on a
// failure. The default suits plain arithmetic; sampled curves and physics pass their own.
#include <gtest/gtest.h>

#include "platform/math/Vector3.h"

namespace fr::test {

inline void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

}  // namespace fr::test
