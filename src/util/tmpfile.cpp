// Temporary files and the natives of tavoro.utils.Tool.
//
// A handle carries the FILE pointer in its low 48 bits and a generation
// number above them, so that a handle stays refused after its stream is
// closed even when the C library hands out the same FILE address again.
#include "util/tmpfile.h"

#include <jni.h>

#include <mutex>
#include <vector>

#include "loader/exports.h"

namespace {
struct Live {
    int64_t handle;
    FILE *stream;
};

std::mutex lock;
std::vector<Live> live;
uint64_t generation;

const int kGenerationShift = 48;

int64_t make_handle(FILE *f)
{
    uint64_t p = reinterpret_cast<uintptr_t>(f);
    if (sizeof(void *) < 8 || (p >> kGenerationShift) != 0)
        return static_cast<int64_t>(static_cast<intptr_t>(reinterpret_cast<uintptr_t>(f)));
    generation = generation % 0x7FFF + 1;  // 1 .. 0x7FFF: the long stays positive
    return static_cast<int64_t>(p | generation << kGenerationShift);
}

// Index of a live handle or -1; the lock is held by the caller.
int find(int64_t handle)
{
    if (handle == 0)
        return -1;
    for (size_t i = 0; i < live.size(); i++)
        if (live[i].handle == handle)
            return static_cast<int>(i);
    return -1;
}
}  // namespace

int64_t tmpfile_open_handle()
{
    FILE *f = tmpfile();
    if (!f)
        return 0;
    std::lock_guard<std::mutex> guard(lock);
    int64_t h = make_handle(f);
    live.push_back(Live{h, f});
    return h;
}

int tmpfile_close_handle(int64_t handle)
{
    std::lock_guard<std::mutex> guard(lock);
    int i = find(handle);
    if (i < 0)
        return -1;
    FILE *f = live[static_cast<size_t>(i)].stream;
    live.erase(live.begin() + i);
    return fclose(f);
}

bool tmpfile_with_stream(int64_t handle, void (*fn)(FILE *, void *), void *ctx)
{
    std::lock_guard<std::mutex> guard(lock);
    int i = find(handle);
    if (i < 0)
        return false;
    fn(live[static_cast<size_t>(i)].stream, ctx);
    return true;
}

int tmpfile_live_count()
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(live.size());
}

void tmpfile_close_all()
{
    std::lock_guard<std::mutex> guard(lock);
    for (const Live &l : live)
        fclose(l.stream);
    live.clear();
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
    jsize count = (t->length > 0 && t->length <= n) ? t->length : n;
    void *elements = t->env->GetPrimitiveArrayCritical(t->data, nullptr);
    if (!elements)
        return;
    size_t got = t->write ? fwrite(elements, 1, static_cast<size_t>(count), f)
                          : fread(elements, 1, static_cast<size_t>(count), f);
    t->env->ReleasePrimitiveArrayCritical(t->data, elements, t->write ? JNI_ABORT : 0);
    t->done = static_cast<jint>(got);
}

jint read_or_write(JNIEnv *env, jlong handle, jbyteArray data, jint length, bool write)
{
    if (!data || handle == 0)
        return 0;
    Transfer t{env, data, length, write, 0};
    tmpfile_with_stream(handle, transfer, &t);
    return t.done;
}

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
    int result = -1;
    tmpfile_with_stream(handle, rewind_stream, &result);
    return result;
}

}  // extern "C"
