// What the GL46 natives need beyond the argument forms of jni/args (direct
// buffers, strings and arrays of them, tables of offsets, text results):
// text and mapped-buffer results and the sizes GL holds.
#pragma once

#include <jni.h>
#include <stddef.h>
#include <stdint.h>

#include "jni/args/buffer_forms.h"
#include "jni/args/string_forms.h"
#include "platform/gltypes.h"

// A Java String of GL's UTF-8 text; null for null.
jstring gl46_string(JNIEnv *env, const GLubyte *text);
// A direct ByteBuffer over memory GL mapped; null for null.
jobject gl46_mapping(JNIEnv *env, void *at, int64_t bytes);
// The size of the buffer object bound to a target, or of a named one.
int64_t gl46_buffer_size(GLenum target);
int64_t gl46_named_buffer_size(GLuint buffer);
int64_t gl46_object_buffer_size(GLuint buffer);
// The answers of the queries whose count GL holds: a uniform block's active
// uniform indices, a subroutine uniform's compatible subroutines; 1 for the
// other pnames of these queries.
int64_t gl46_uniform_block_count(GLuint program, GLuint block, GLenum pname);
int64_t gl46_subroutine_uniform_count(GLuint program, GLenum shadertype, GLuint index, GLenum pname);
// Refuses an array or buffer whose size the library cannot know.
bool gl46_unknown_size(JNIEnv *env, const char *function, const char *argument);
