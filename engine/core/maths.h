#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The transcendental functions of the simulation, the same to the last bit on every host: the standard library's
// differ between glibc and the browser's libm, and a car that turns through such a difference drives a little
// elsewhere. Engine and game call these, never std::sin and its kin, nor glm functions built on them (angleAxis,
// slerp, rotate, perspective). Square roots need no such care: IEEE rounds them exactly everywhere.
namespace engine::maths {

float sin(float radians);
float cos(float radians);
float tan(float radians);
float asin(float x);
float acos(float x);
float atan2(float y, float x);
float pow(float base, float exponent);
float exp2(float x);
float log2(float x);

// A turn of `radians` about a unit axis.
glm::quat angleAxis(float radians, const glm::vec3& axis);
// The shortest-way interpolation from a to b.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// A left-handed perspective projection to clip depth -1..1, as glm::perspectiveLH_NO.
glm::mat4 perspective(float verticalFieldRadians, float aspect, float near, float far);

}  // namespace engine::maths
