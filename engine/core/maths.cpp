#include "engine/core/maths.h"

#include <glm/gtc/matrix_transform.hpp>

#include "jamless_libm.h"  // musl's functions, compiled into every build under names of their own

namespace engine::maths {

float sin(float radians) { return jamless_libm_sinf(radians); }
float cos(float radians) { return jamless_libm_cosf(radians); }
float tan(float radians) { return jamless_libm_tanf(radians); }
float asin(float x) { return jamless_libm_asinf(x); }
float acos(float x) { return jamless_libm_acosf(x); }
float atan2(float y, float x) { return jamless_libm_atan2f(y, x); }
float pow(float base, float exponent) { return jamless_libm_powf(base, exponent); }
float exp2(float x) { return jamless_libm_exp2f(x); }
float log2(float x) { return jamless_libm_log2f(x); }

glm::quat angleAxis(float radians, const glm::vec3& axis) {
  const float half = radians * 0.5f;
  return glm::quat(cos(half), axis * sin(half));
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat to = b;
  float cosAngle = glm::dot(a, b);
  if (cosAngle < 0) {
    to = -b;
    cosAngle = -cosAngle;
  }
  // Nearly the same rotation: the sine below would vanish, and a straight blend is as good.
  if (cosAngle > 1 - glm::epsilon<float>()) return glm::lerp(a, to, t);
  const float angle = acos(cosAngle);
  return (sin((1 - t) * angle) * a + sin(t * angle) * to) / sin(angle);
}

glm::mat4 perspective(float verticalFieldRadians, float aspect, float near, float far) {
  const float top = near * tan(verticalFieldRadians / 2);
  return glm::frustumLH_NO(-top * aspect, top * aspect, -top, top, near, far);
}

}  // namespace engine::maths
