#include "glu/glu_pins.h"

#include "glu/tess_memory.h"
#include "jni/args/array_kept.h"
#include "jni/args/array_pins.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

void glu_copy_reports_reset()
{
    arg_copy_reports_reset();
}

size_t glu_overload_width(JNIEnv *env, jarray a, int array_type)
{
    if (!a)
        return 0;
    return array_type != JNITOOLS_T_NONE ? jni_element_width(array_type) : jni_array_element_width(env, a);
}

bool glu_context_current(JNIEnv *env, const char *function)
{
    // GL answers no string without a context, on every platform; GLU would
    // read the pixel-store state from nowhere.
    if (disp__glGetString && disp__glGetString(GL_VERSION))
        return true;
    jnitoolsThrowByName(env, "java/lang/IllegalStateException", "%s: no GL context is current", function);
    return false;
}

namespace {

void *tess_room(void *call, size_t bytes)
{
    return static_cast<TessCall *>(call)->keep(bytes);
}

KeptRoom room_of(TessCall &call)
{
    return {tess_room, &call, "tessellator data"};
}

}  // namespace

bool glu_keep_for_tess(JNIEnv *env, TessCall &call, jarray a, int type_code, jsize reads, void *&kept)
{
    return array_keep(env, a, type_code, reads, room_of(call), kept);
}

bool glu_keep_pair_for_tess(JNIEnv *env, TessCall &call, jarray a, int type_a, jsize reads_a, jarray b, int type_b,
                            void *&kept_a, void *&kept_b)
{
    if (a && b && env->IsSameObject(a, b)) {
        const jsize n = env->GetArrayLength(a);
        if (n >= reads_a) {
            kept_b = nullptr;
            if (!array_keep(env, a, type_a, 0, room_of(call), kept_a))
                return false;
            kept_b = kept_a;
            return true;
        }
    }
    return glu_keep_for_tess(env, call, a, type_a, reads_a, kept_a) &&
           glu_keep_for_tess(env, call, b, type_b, 0, kept_b);
}
