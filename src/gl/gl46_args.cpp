#include "gl/gl46_args.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "gl/array_checks.h"
#include "jni/args/arg_refuse.h"
#include "jni/jni_text.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"

// The address of a direct buffer, for Java when it cannot read the buffer's field.
extern "C" JNIEXPORT jlong JNICALL Java_tavoro_DirectBuffers_address0(JNIEnv *env, jclass, jobject buffer)
{
    return static_cast<jlong>(reinterpret_cast<intptr_t>(env->GetDirectBufferAddress(buffer)));
}

jstring gl46_string(JNIEnv *env, const GLubyte *text)
{
    return utf8_result(env, reinterpret_cast<const char *>(text));
}

jobject gl46_mapping(JNIEnv *env, void *at, int64_t bytes)
{
    if (!at || env->ExceptionCheck())
        return nullptr;
    return env->NewDirectByteBuffer(at, bytes > 0 ? bytes : 0);
}

namespace {
// GL_BUFFER_SIZE of a buffer named by `key` (a target or a buffer name): the
// 64-bit query where the context has it, else the first 32-bit one it has.
template <typename Key, typename Get64, typename Get>
int64_t buffer_size_of(Key key, Get64 get64, Get get, Get get_ext)
{
    const GLenum kBufferSize = 0x8764;
    if (get64) {
        GLint64 v = 0;
        get64(key, kBufferSize, &v);
        return v;
    }
    GLint v = 0;
    if (Get fn = get ? get : get_ext)
        fn(key, kBufferSize, &v);
    return v;
}
} // namespace

int64_t gl46_buffer_size(GLenum target)
{
    return buffer_size_of(target, gl46__glGetBufferParameteri64v, gl46__glGetBufferParameteriv,
                          gl46__glGetBufferParameterivARB);
}

int64_t gl46_named_buffer_size(GLuint buffer)
{
    return buffer_size_of(buffer, gl46__glGetNamedBufferParameteri64v, gl46__glGetNamedBufferParameteriv,
                          gl46__glGetNamedBufferParameterivEXT);
}

int64_t gl46_object_buffer_size(GLuint buffer)
{
    const GLenum kObjectBufferSize = 0x8764;
    GLint v = 0;
    if (disp__glGetObjectBufferivATI)
        disp__glGetObjectBufferivATI(buffer, kObjectBufferSize, &v);
    return v;
}

int64_t gl46_uniform_block_count(GLuint program, GLuint block, GLenum pname)
{
    const GLenum kIndices = 0x8A43, kActive = 0x8A42;  // GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, _UNIFORMS
    if (pname != kIndices)
        return 1;
    GLint n = 0;
    if (gl46__glGetActiveUniformBlockiv)
        gl46__glGetActiveUniformBlockiv(program, block, kActive, &n);
    return n;
}

int64_t gl46_subroutine_uniform_count(GLuint program, GLenum shadertype, GLuint index, GLenum pname)
{
    const GLenum kCompatible = 0x8E4B, kNumber = 0x8E4A;  // GL_COMPATIBLE_SUBROUTINES, GL_NUM_COMPATIBLE_SUBROUTINES
    if (pname != kCompatible)
        return 1;
    GLint n = 0;
    if (gl46__glGetActiveSubroutineUniformiv)
        gl46__glGetActiveSubroutineUniformiv(program, shadertype, index, kNumber, &n);
    return n;
}

bool gl46_unknown_size(JNIEnv *env, const char *function, const char *argument)
{
    return arg_refuse(env, function, arg_fault(ArgFault::UnknownSize, argument));
}
