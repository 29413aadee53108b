// The C loops of the thread figures, on the context current on the calling
// thread (each bench thread's own).
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <jni.h>
#include <time.h>

namespace {
long long now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

const GLfloat kPoints[9] = {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_tavoro_bench_ThreadBench_cBindVertexArray(JNIEnv *, jclass, jint a, jint b, jint calls)
{
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glBindVertexArray((i & 1) == 0 ? GLuint(a) : GLuint(b));
    long long t = now_ns() - t0;
    return glGetError() == GL_NO_ERROR ? t : -1;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_ThreadBench_cDrawClientArray(JNIEnv *, jclass, jint calls)
{
    glVertexPointer(3, GL_FLOAT, 0, kPoints);
    long long t0 = now_ns();
    for (int i = 0; i < calls; ++i)
        glDrawArrays(GL_POINTS, 0, 3);
    long long t = now_ns() - t0;
    return glGetError() == GL_NO_ERROR ? t : -1;
}

JNIEXPORT jlong JNICALL Java_tavoro_bench_ThreadBench_cStateGroup(JNIEnv *, jclass, jint a, jint b, jint colour,
                                                                    jint matrix, jint groups)
{
    long long t0 = now_ns();
    for (int i = 0; i < groups; ++i) {
        glBindVertexArray((i & 1) == 0 ? GLuint(a) : GLuint(b));
        glUniform4f(colour, i * 1e-6f, 0.5f, 0.25f, 1.0f);
        glUniformMatrix4fv(matrix, 1, GL_FALSE, kIdentity);
    }
    long long t = now_ns() - t0;
    return glGetError() == GL_NO_ERROR ? t : -1;
}

}  // extern "C"
