/*
 * Converts UTF-8 bytes to UTF-16 in a temporary buffer and makes the Java string from that. The
 * decoder consumes at least one byte per call, even for malformed input, so the conversion loop
 * always ends.
 */
#include "jni/jni_text.h"

#include <stdint.h>
#include <stdlib.h>

#include "jni/jnitools.h"

namespace {
const jchar kReplacement = 0xFFFD;

// Decodes the sequence at s[i]; advances i past what it used.
uint32_t decode(const unsigned char *s, size_t n, size_t &i)
{
    unsigned char b = s[i++];
    if (b < 0x80)
        return b;
    int more;
    uint32_t c, least;
    // C0 and C1 are left out because they could only start overlong forms. C3 A9 gives 0x03, then
    // 0x03 << 6 | 0x29 = U+00E9.
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3, c = b & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    size_t start = i;
    for (int k = 0; k < more; k++) {
        if (i >= n || (s[i] & 0xC0) != 0x80) {
            i = start;  // the bytes read so far start sequences of their own
            return kReplacement;
        }
        c = (c << 6) | (s[i++] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused: E0 80 80 decodes to 0,
    // below 0x800, and becomes three replacements, one per byte.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        i = start;
        return kReplacement;
    }
    return c;
}
}  // namespace

jstring jni_text_string(JNIEnv *env, const char *text, size_t n)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    if (n > size_t(INT32_MAX / 2)) {
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "text of %zu bytes", n);
        return nullptr;
    }
    // At most one UTF-16 unit per byte.
    jchar *units = static_cast<jchar *>(malloc((n ? n : 1) * sizeof(jchar)));
    if (!units) {
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for a text of %zu bytes", n);
        return nullptr;
    }
    size_t count = 0;
    for (size_t i = 0; i < n;) {
        uint32_t c = decode(s, n, i);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            c -= 0x10000;
            units[count++] = jchar(0xD800 + (c >> 10));
            units[count++] = jchar(0xDC00 + (c & 0x3FF));
        } else {
            units[count++] = jchar(c);
        }
    }
    jstring result = env->NewString(units, jsize(count));
    free(units);
    return result;
}
