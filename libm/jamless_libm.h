/* musl's float functions under the names this build gives them (renames.h). */
#ifndef JAMLESS_LIBM_H
#define JAMLESS_LIBM_H

#ifdef __cplusplus
extern "C" {
#endif

float jamless_libm_sinf(float);
float jamless_libm_cosf(float);
float jamless_libm_tanf(float);
float jamless_libm_asinf(float);
float jamless_libm_acosf(float);
float jamless_libm_atanf(float);
float jamless_libm_atan2f(float, float);
float jamless_libm_powf(float, float);
float jamless_libm_exp2f(float);
float jamless_libm_log2f(float);

#ifdef __cplusplus
}
#endif

#endif
