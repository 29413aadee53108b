// Temporary files and the natives of tavoro.utils.Tool. Their handles are
// names in the registry of live objects, so a closed handle stays refused
// for good, even when the C library hands out the same FILE again.
#include "util/tmpfile.h"
#include "util/tool_natives.h"

#include <jni.h>

#include <mutex>

#include "loader/exports.h"
#include "jni/handle_registry.h"

namespace {
// Held while a stream is used or closed: no thread closes a stream that
// another one is reading.
std::mutex streams;
}  // namespace

int64_t tmpfile_open_handle()
{
    FILE *f = tmpfile();
    if (!f)
        return 0;
    int64_t h = handle_new(HANDLE_STREAM, f);
    // Without a handle nobody could reach the stream to close it, so it is closed here and the
    // caller gets 0.
    if (!h)
        fclose(f);
    return h;
}

int tmpfile_close_handle(int64_t handle)
{
    std::lock_guard<std::mutex> guard(streams);
    // The handle ends before fclose under the same lock, so a transfer either finishes first or
    // finds the handle no longer live.
    FILE *f = static_cast<FILE *>(handle_end(handle, HANDLE_STREAM));
    return f ? fclose(f) : -1;
}

bool tmpfile_with_stream(int64_t handle, void (*fn)(FILE *, void *), void *ctx)
{
    std::lock_guard<std::mutex> guard(streams);
    FILE *f = static_cast<FILE *>(handle_object(handle, HANDLE_STREAM));
    if (!f)
        return false;
    // fn runs with the lock held and the mutex is not recursive, so fn must not make another
    // locking call such as tmpfile_close_handle.
    fn(f, ctx);
    return true;
}

int tmpfile_live_count()
{
    return handle_count(HANDLE_STREAM);
}

void tmpfile_close_all()
{
    std::lock_guard<std::mutex> guard(streams);
    handle_end_all(HANDLE_STREAM, [](void *f) { fclose(static_cast<FILE *>(f)); });
}

namespace {
struct Transfer {
    JNIEnv *env;
    jbyteArray data;
    jint length;
    bool write;
    jint done;
};

void transfer(FILE *f, void *ctx)
{
    Transfer *t = static_cast<Transfer *>(ctx);
    jsize n = t->env->GetArrayLength(t->data);
    // A length outside 1 to n means the whole array: with 10 bytes, length 4 moves 4, while 0 and
    // 12 move 10.
    jsize count = (t->length > 0 && t->length <= n) ? t->length : n;
    // Other JNI calls are not allowed until the release, so the array length is read before this.
    void *elements = t->env->GetPrimitiveArrayCritical(t->data, nullptr);
    if (!elements)
        return;
    size_t got = t->write ? fwrite(elements, 1, static_cast<size_t>(count), f)
                          : fread(elements, 1, static_cast<size_t>(count), f);
    // A write left the array unchanged, so JNI_ABORT drops any copy; after a read, 0 copies the
    // bytes back.
    t->env->ReleasePrimitiveArrayCritical(t->data, elements, t->write ? JNI_ABORT : 0);
    t->done = static_cast<jint>(got);
}

jint read_or_write(JNIEnv *env, jlong handle, jbyteArray data, jint length, bool write)
{
    if (!data || handle == 0)
        return 0;
    // done starts at 0 and stays so when the handle is not live or the array cannot be pinned.
    Transfer t{env, data, length, write, 0};
    tmpfile_with_stream(handle, transfer, &t);
    return t.done;
}

// The seek also lets a stream that was just written be read, as C requires one between the two
// directions.
void rewind_stream(FILE *f, void *ctx)
{
    *static_cast<int *>(ctx) = fseek(f, 0, SEEK_SET);
}
}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_tavoro_utils_Tool_tmpfileCreate(JNIEnv *, jclass)
{
    return tmpfile_open_handle();
}

JNIEXPORT jboolean JNICALL Java_tavoro_utils_Tool_tmpfileClose(JNIEnv *, jclass, jlong handle)
{
    return tmpfile_close_handle(handle) == 0 ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_tavoro_utils_Tool_tmpfileWrite(JNIEnv *env, jclass, jlong handle, jbyteArray data,
                                                          jint length)
{
    return read_or_write(env, handle, data, length, true);
}

JNIEXPORT jint JNICALL Java_tavoro_utils_Tool_tmpfileRead(JNIEnv *env, jclass, jlong handle, jbyteArray data,
                                                         jint length)
{
    return read_or_write(env, handle, data, length, false);
}

JNIEXPORT jint JNICALL Java_tavoro_utils_Tool_tmpfileRewind(JNIEnv *, jclass, jlong handle)
{
    // Stays -1 if the handle is not live, since rewind_stream then does not run.
    int result = -1;
    tmpfile_with_stream(handle, rewind_stream, &result);
    return result;
}

}  // extern "C"
