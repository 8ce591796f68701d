/* Forced ahead of every musl maths source: the functions get names of their own, so they neither clash with the
   platform's libm (glibc declares some of musl's internal names with other types) nor stand in for it. The
   platform's <math.h> comes first, so its declarations keep their names. */
#include <math.h>

#define hidden __attribute__((__visibility__("hidden")))

#define sinf jamless_libm_sinf
#define cosf jamless_libm_cosf
#define tanf jamless_libm_tanf
#define asinf jamless_libm_asinf
#define acosf jamless_libm_acosf
#define atanf jamless_libm_atanf
#define atan2f jamless_libm_atan2f
#define powf jamless_libm_powf
#define exp2f jamless_libm_exp2f
#define log2f jamless_libm_log2f
/* The sources call one another (atan2f calls atanf): they need the declarations under the new names. */
#include "jamless_libm.h"

/* Everything musl's internal libm.h declares, used or not. */
#define __rem_pio2_large jamless_libm___rem_pio2_large
#define __rem_pio2 jamless_libm___rem_pio2
#define __rem_pio2f jamless_libm___rem_pio2f
#define __rem_pio2l jamless_libm___rem_pio2l
#define __sin jamless_libm___sin
#define __cos jamless_libm___cos
#define __tan jamless_libm___tan
#define __sindf jamless_libm___sindf
#define __cosdf jamless_libm___cosdf
#define __tandf jamless_libm___tandf
#define __sinl jamless_libm___sinl
#define __cosl jamless_libm___cosl
#define __tanl jamless_libm___tanl
#define __expo2 jamless_libm___expo2
#define __expo2f jamless_libm___expo2f
#define __polevll jamless_libm___polevll
#define __p1evll jamless_libm___p1evll
#define __lgamma_r jamless_libm___lgamma_r
#define __lgammaf_r jamless_libm___lgammaf_r
#define __math_xflowf jamless_libm___math_xflowf
#define __math_uflowf jamless_libm___math_uflowf
#define __math_oflowf jamless_libm___math_oflowf
#define __math_divzerof jamless_libm___math_divzerof
#define __math_invalidf jamless_libm___math_invalidf
#define __math_xflow jamless_libm___math_xflow
#define __math_uflow jamless_libm___math_uflow
#define __math_oflow jamless_libm___math_oflow
#define __math_divzero jamless_libm___math_divzero
#define __math_invalid jamless_libm___math_invalid
#define __math_invalidl jamless_libm___math_invalidl
#define __exp2f_data jamless_libm___exp2f_data
#define __powf_log2_data jamless_libm___powf_log2_data
#define __log2f_data jamless_libm___log2f_data
