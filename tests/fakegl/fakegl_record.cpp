#include "fakegl/fakegl_record.h"

#include <map>
#include <vector>

#include "platform/gl_constants.h"

namespace {
std::vector<FakeCall> calls;
std::vector<uint64_t> results;
int answer_wgl;
// Offsets into buffer objects are no addresses: a test passing them turns
// the reads and writes through pointers off.
int touch_pointers = 1;
// As a GL with no buffer object bound anywhere: client memory is client
// memory.  A test binds one with fakegl_set_integer, or erases the answer
// (a context without the binding).
std::map<GLenum, GLint> no_buffers_bound()
{
    std::map<GLenum, GLint> m;
    for (GLenum pname : {GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING, GL_DRAW_INDIRECT_BUFFER_BINDING,
                         GL_PIXEL_PACK_BUFFER_BINDING, GL_PIXEL_UNPACK_BUFFER_BINDING, GL_QUERY_BUFFER_BINDING})
        m[pname] = 0;
    return m;
}
std::map<GLenum, GLint> integers = no_buffers_bound();

int entry_index(const char *name)
{
    for (int i = 0; i < fake_entry_count; i++)
        if (strcmp(fake_entries[i].name, name) == 0)
            return i;
    return -1;
}
}  // namespace

void fake_record(int entry, const uint64_t *args, int nargs)
{
    FakeCall c;
    c.name = fake_entries[entry].name;
    c.nargs = nargs;
    memset(c.args, 0, sizeof c.args);
    memset(c.bytes, 0, sizeof c.bytes);
    c.bytes_mask = 0;
    // args has FAKE_MAX_ARGS slots, so nargs must not be larger.
    if (nargs > 0)
        memcpy(c.args, args, sizeof(uint64_t) * static_cast<size_t>(nargs));
    calls.push_back(c);
}

void fake_snapshot(int arg, const void *p)
{
    if (!p || calls.empty() || !touch_pointers)
        return;
    // A fixed 8 bytes are copied whatever the argument's type, so p must have that many readable.
    memcpy(calls.back().bytes[arg], p, FAKE_SNAPSHOT);
    calls.back().bytes_mask |= 1u << arg;
}

void fake_snapshot_table(int arg, const void *const *p)
{
    if (p && touch_pointers)
        fake_snapshot(arg, p[0]);
}

void fake_fill(int arg, void *p, int bytes)
{
    if (!p || !touch_pointers)
        return;
    unsigned char *b = static_cast<unsigned char *>(p);
    // Argument 2 gets 0xD0, 0xD1 and so on; from argument 8 the sum passes 0xFF and wraps,
    // starting at 0x00.
    for (int j = 0; j < bytes && j < FAKE_SNAPSHOT; j++)
        b[j] = static_cast<unsigned char>(0xC0 + 8 * arg + j);
}

void fake_fill_query(int entry, void **p)
{
    if (p && touch_pointers)
        *p = reinterpret_cast<void *>(static_cast<uintptr_t>(0xFA00 + entry));
}

void fake_answer_integer(GLenum pname, GLint *p)
{
    auto it = integers.find(pname);
    if (p && it != integers.end())
        *p = it->second;
}

uint64_t fake_result_bits(int entry)
{
    return results.empty() ? 0 : results[static_cast<size_t>(entry)];
}

// wglGetProcAddress answers for the fake's own names only when asked to.
void *fake_wgl_lookup(const char *name)
{
    if (!answer_wgl || !name)
        return nullptr;
    int i = entry_index(name);
    return i < 0 ? nullptr : fake_entries[i].function;
}

extern "C" {

FAKE_EXPORT void fakegl_reset(void)
{
    calls.clear();
    results.assign(static_cast<size_t>(fake_entry_count), 0);
    answer_wgl = 0;
    touch_pointers = 1;
    integers = no_buffers_bound();
}

FAKE_EXPORT int fakegl_call_count(void)
{
    return static_cast<int>(calls.size());
}

FAKE_EXPORT const FakeCall *fakegl_call(int index)
{
    // The pointer goes into the vector, so it is valid only until the next recorded call or a
    // reset.
    return index >= 0 && index < fakegl_call_count() ? &calls[static_cast<size_t>(index)] : nullptr;
}

FAKE_EXPORT int fakegl_set_result(const char *name, uint64_t bits)
{
    int i = entry_index(name);
    if (i < 0)
        return 0;
    // Lets a test set a result before any reset has sized the vector.
    if (results.empty())
        results.assign(static_cast<size_t>(fake_entry_count), 0);
    results[static_cast<size_t>(i)] = bits;
    return 1;
}

FAKE_EXPORT void fakegl_answer_wgl(int on)
{
    answer_wgl = on;
}

FAKE_EXPORT void fakegl_touch_pointers(int on)
{
    touch_pointers = on;
}

FAKE_EXPORT void fakegl_set_integer(GLenum pname, int64_t value)
{
    if (value < 0)
        integers.erase(pname);
    else
        integers[pname] = static_cast<GLint>(value);
}

}  // extern "C"
