// Mapped buffer objects as Java sees them: a map hands out library-owned
// memory (a direct ByteBuffer the collector frees), filled from GL's mapping
// unless the map invalidates it and copied into GL's mapping at flush and
// unmap, so that a view used after unmap, delete or context destroy reaches
// nothing of GL's.  With the system property tavoro.rawMappedBuffers=true
// the program promises not to do that, and a view is GL's own mapping
// (persistent maps are only handed out so).  Each buffer object keeps its
// view and memory for the next map of the same length.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "gl/context_state.h"
#include "platform/gltypes.h"

// How a map command names its buffer object and which unmap lets it go.
enum MapFamily {
    MAP_BOUND,      // glMapBuffer, glMapBufferRange / glUnmapBuffer: the buffer bound to a target
    MAP_BOUND_ARB,  // glMapBufferARB / glUnmapBufferARB
    MAP_NAMED,      // glMapNamedBuffer(Range) / glUnmapNamedBuffer
    MAP_NAMED_EXT,  // glMapNamedBuffer(Range)EXT / glUnmapNamedBufferEXT
};

// One map call: the buffer (a target or a name, by family), the range
// (length -1: the whole buffer, asked of GL after the map) and the access
// as glMapBufferRange's bits.
struct MapRequest {
    const char *function;
    MapFamily family;
    GLuint object;
    int64_t offset, length;
    GLbitfield access;
};

// glMapBuffer's access enum (GL_READ_ONLY...) as glMapBufferRange's bits.
GLbitfield mapping_access(GLenum access);

// Whether the map may go to GL: a persistent map without the opt-in throws
// UnsupportedOperationException and is not made.
bool mapping_allowed(JNIEnv *env, const MapRequest &m);
// Whether a map the library cannot follow (ATI object buffers) may go to
// GL: only with the opt-in, else UnsupportedOperationException.
bool mapping_raw_only(JNIEnv *env, const char *function);
// The stamp of the view of what GL mapped at `at`: a number no other view
// object of the process has, 0 where GL mapped nothing or the library
// refused the map (an exception pending).  GL46's Java method holds the
// view of the last stamp it saw and asks mapping_last_view for the view
// only when the stamp is another, so a view handed out again costs no JNI
// call beyond the map.
jlong mapping_view(JNIEnv *env, const MapRequest &m, void *at);
// The view of the calling thread's last map.
jobject mapping_last_view(JNIEnv *env);

extern "C" {
// GL46.nglMappedView: mapping_last_view for GL46's Java methods.
JNIEXPORT jobject JNICALL Java_tavoro_GL46_nglMappedView(JNIEnv *env, jobject);
}

// Before GL's unmap or flush: what the program wrote reaches GL's mapping.
void mapping_unmap(MapFamily family, GLuint object);
void mapping_flush(MapFamily family, GLuint object, int64_t offset, int64_t length);
// Before GL deletes buffer objects: their views let go of GL's memory.
// Makes no JNI call (GL's arguments may be pinned).
void mapping_deleted(GLsizei n, const GLuint *buffers);

// Lets go of a context's views (each stays valid until it is collected).
void mappings_release(JNIEnv *env, ContextState &s);
