// The natives of tavoro.utils.glf.GLFFuncJNI: thin forwarders to the font
// library.
#include <jni.h>
#include <stdlib.h>
#include <string.h>

#include "glf/glf.h"
#include "glf/glf_internal.h"
#include "glf/glf_natives.h"
#include "jni/jnitools.h"
#include "jni/version.h"
#include "util/tmpfile.h"

// The VM finds these functions by their exported names, so the package, class and method names on
// the Java side must match. The prefix also keeps a native apart from the library function of the
// same name that it calls.
#define GLF_JNI(ret, name) extern "C" JNIEXPORT ret JNICALL Java_tavoro_utils_glf_GLFFuncJNI_##name

namespace {

// Keeps the low byte of a Java character, the range a font's 256 symbols cover: U+0141 becomes
// 0x41, the letter A.
char sym(jchar c)
{
    return static_cast<char>(c & 0xFF);
}

// Runs fn on the converted string; returns at once when the conversion
// fails, leaving its exception pending.
template <typename Fn>
void with_string(JNIEnv *env, jstring s, Fn fn)
{
    // The converted text is on the heap and belongs to this function, so fn must not keep the
    // pointer after it returns.
    char *text = jnitoolsGetJavaString(env, s);
    if (!text)
        return;
    fn(text);
    free(text);
}

// Carries the loader into the stream callback and the font id back out, since the callback has
// just one untyped argument.
struct Load {
    int (*loader)(FILE *);
    int id;
};

void load_from(FILE *f, void *ctx)
{
    Load *l = static_cast<Load *>(ctx);
    l->id = l->loader(f);
}

jint load(jlong handle, int (*loader)(FILE *))
{
    // The id starts at -1, so Java sees a failed load if the callback is not run.
    Load l{loader, -1};
    tmpfile_with_stream(handle, load_from, &l);
    return l.id;
}

// Carries the file's bytes out of the stream callback; whoever receives them frees them.
struct FileBytes {
    unsigned char *data;
    size_t size;
};

void read_bfont(FILE *f, void *ctx)
{
    FileBytes *b = static_cast<FileBytes *>(ctx);
    // Stores null when the stream is not a bitmap font or memory runs out, which load_bfont
    // reports as -1.
    b->data = glf_read_bfont_file(f, &b->size);
}

// Only the stream's reads hold the temporary files; the textures and lists
// are made after.
jint load_bfont(jlong handle)
{
    // Starts with null, so a callback that is not run counts as a failed read.
    FileBytes b{nullptr, 0};
    tmpfile_with_stream(handle, read_bfont, &b);
    if (!b.data)
        return -1;
    int id = glf_load_bfont_from_memory(b.data, b.size);
    // The loader copies what it needs, so the buffer can go whether or not the load succeeded.
    free(b.data);
    return id;
}

// Serves both bounds natives; font is ignored unless explicit_font is set. JNI forbids other JNI
// calls while a critical array is held, so the string is converted and the lengths are checked
// before the first array is pinned.
void bounds(JNIEnv *env, int font, bool explicit_font, jstring s, jfloatArray a0, jfloatArray a1, jfloatArray a2,
            jfloatArray a3)
{
    char *text = jnitoolsGetJavaString(env, s);
    if (!text)
        return;
    jfloatArray arrays[4] = {a0, a1, a2, a3};
    // An empty array has no element 0 to write: it counts as absent.
    for (jfloatArray &a : arrays)
        if (a && env->GetArrayLength(a) < 1)
            a = nullptr;
    // An absent array keeps its null here, and that null is passed on to the library for the bound
    // in question.
    jfloat *elements[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; i++) {
        if (!arrays[i])
            continue;
        elements[i] = static_cast<jfloat *>(env->GetPrimitiveArrayCritical(arrays[i], nullptr));
        if (!elements[i]) {  // the VM's exception is pending: no further JNI call but the releases
            // The arrays pinned so far are released in this loop. Nothing has been written to
            // them, so JNI_ABORT discards no result.
            for (int k = 0; k < i; k++)
                if (elements[k])
                    env->ReleasePrimitiveArrayCritical(arrays[k], elements[k], JNI_ABORT);
            free(text);
            return;
        }
    }
    // The arrays are still held during this call, so the library code it reaches must not call
    // back into Java or block.
    if (explicit_font)
        glfGetStringBoundsF(font, text, elements[0], elements[1], elements[2], elements[3]);
    else
        glfGetStringBounds(text, elements[0], elements[1], elements[2], elements[3]);
    free(text);
    // Mode 0 whether or not a copy was reported: the checking VM copies
    // without saying so, and JNI_ABORT would then drop the bounds.
    for (int i = 0; i < 4; i++)
        if (elements[i])
            env->ReleasePrimitiveArrayCritical(arrays[i], elements[i], 0);
}
}  // namespace

// NewStringUTF returns null with an exception pending when it runs out of memory, and that null
// goes straight back to Java.
GLF_JNI(jstring, getNativeVendor)(JNIEnv *env, jclass) { return env->NewStringUTF(TAVORO_GLF_VENDOR); }
GLF_JNI(jstring, getNativeVersion)(JNIEnv *env, jclass) { return env->NewStringUTF(TAVORO_GLF_VERSION); }

// Inside the body the plain name means the library's function, because the native itself carries
// the long exported name.
GLF_JNI(void, glfInit)(JNIEnv *, jclass) { glfInit(); }
GLF_JNI(void, glfClose)(JNIEnv *, jclass) { glfClose(); }
GLF_JNI(void, glfEndBFont)(JNIEnv *, jclass) { glfEndBFont(); }
GLF_JNI(void, glfConsoleClear)(JNIEnv *, jclass) { glfConsoleClear(); }
GLF_JNI(void, glfConsoleDraw)(JNIEnv *, jclass) { glfConsoleDraw(); }

GLF_JNI(jint, glfUnloadFont)(JNIEnv *, jclass) { return glfUnloadFont(); }
// Results pass through unchanged: a bitmap font call that fails gives Java -1, not an exception.
GLF_JNI(jint, glfUnloadBFont)(JNIEnv *, jclass) { return glfUnloadBFont(); }
GLF_JNI(jint, glfGetCurrentFont)(JNIEnv *, jclass) { return glfGetCurrentFont(); }
GLF_JNI(jint, glfGetCurrentBFont)(JNIEnv *, jclass) { return glfGetCurrentBFont(); }
GLF_JNI(jint, glfGetStringDirection)(JNIEnv *, jclass) { return glfGetStringDirection(); }

GLF_JNI(jfloat, glfGetSymbolSpace)(JNIEnv *, jclass) { return glfGetSymbolSpace(); }
GLF_JNI(jfloat, glfGetSpaceSize)(JNIEnv *, jclass) { return glfGetSpaceSize(); }
GLF_JNI(jfloat, glfGetSymbolDepth)(JNIEnv *, jclass) { return glfGetSymbolDepth(); }

// Spelled out because the library answers with a C++ bool and JNI has its own boolean type.
GLF_JNI(jboolean, glfGetStringCentering)(JNIEnv *, jclass) { return glfGetStringCentering() ? JNI_TRUE : JNI_FALSE; }
GLF_JNI(jboolean, glfBitmapGetStringCentering)(JNIEnv *, jclass)
{
    return glfBitmapGetStringCentering() ? JNI_TRUE : JNI_FALSE;
}

GLF_JNI(jint, glfUnloadFontD)(JNIEnv *, jclass, jint id) { return glfUnloadFontD(id); }
// Ids arrive from Java unchecked; the bitmap font functions test the range and the slot themselves
// and answer -1.
GLF_JNI(jint, glfUnloadBFontD)(JNIEnv *, jclass, jint id) { return glfUnloadBFontD(id); }
GLF_JNI(jint, glfSetCurrentFont)(JNIEnv *, jclass, jint id) { return glfSetCurrentFont(id); }
GLF_JNI(jint, glfSetCurrentBFont)(JNIEnv *, jclass, jint id) { return glfSetCurrentBFont(id); }
GLF_JNI(jint, glfSetConsoleFont)(JNIEnv *, jclass, jint id) { return glfSetConsoleFont(id); }
// Must be paired with glfEndBFont, which restores the texturing state saved here.
GLF_JNI(jint, glfBeginBFont)(JNIEnv *, jclass, jint id) { return glfBeginBFont(id); }

GLF_JNI(void, glfSetAnchorPoint)(JNIEnv *, jclass, jint v) { glfSetAnchorPoint(v); }
GLF_JNI(void, glfEnable)(JNIEnv *, jclass, jint v) { glfEnable(v); }
GLF_JNI(void, glfDisable)(JNIEnv *, jclass, jint v) { glfDisable(v); }
GLF_JNI(void, glfStringDirection)(JNIEnv *, jclass, jint v) { glfStringDirection(v); }
// A rate of zero or less is ignored by the library, and Java gets no sign of it.
GLF_JNI(void, glfSetCursorBlinkRate)(JNIEnv *, jclass, jint v) { glfSetCursorBlinkRate(v); }
// Sizes the console cannot take are dropped just as silently, with the old grid kept.
GLF_JNI(void, glfSetConsoleParam)(JNIEnv *, jclass, jint w, jint h) { glfSetConsoleParam(w, h); }

GLF_JNI(void, glfSetSymbolSpace)(JNIEnv *, jclass, jfloat v) { glfSetSymbolSpace(v); }
GLF_JNI(void, glfSetSpaceSize)(JNIEnv *, jclass, jfloat v) { glfSetSpaceSize(v); }
GLF_JNI(void, glfSetSymbolDepth)(JNIEnv *, jclass, jfloat v) { glfSetSymbolDepth(v); }
GLF_JNI(void, glfSetRotateAngle)(JNIEnv *, jclass, jfloat v) { glfSetRotateAngle(v); }
GLF_JNI(void, glfSetBRotateAngle)(JNIEnv *, jclass, jfloat v) { glfSetBRotateAngle(v); }
GLF_JNI(void, glfSetContourColor)(JNIEnv *, jclass, jfloat r, jfloat g, jfloat b, jfloat a)
{
    glfSetContourColor(r, g, b, a);
}

// A jboolean is an unsigned byte, so a nonzero value other than JNI_TRUE counts as true as well.
GLF_JNI(void, glfStringCentering)(JNIEnv *, jclass, jboolean on) { glfStringCentering(on != 0); }
GLF_JNI(void, glfBitmapStringCentering)(JNIEnv *, jclass, jboolean on) { glfBitmapStringCentering(on != 0); }

GLF_JNI(void, glfDrawWiredSymbol)(JNIEnv *, jclass, jchar c) { glfDrawWiredSymbol(sym(c)); }
GLF_JNI(void, glfDrawSolidSymbol)(JNIEnv *, jclass, jchar c) { glfDrawSolidSymbol(sym(c)); }
GLF_JNI(void, glfDraw3DWiredSymbol)(JNIEnv *, jclass, jchar c) { glfDraw3DWiredSymbol(sym(c)); }
GLF_JNI(void, glfDraw3DSolidSymbol)(JNIEnv *, jclass, jchar c) { glfDraw3DSolidSymbol(sym(c)); }
// With the low byte as the list offset, characters from U+0100 up draw the glyph of their low
// byte.
GLF_JNI(void, glfDrawBSymbol)(JNIEnv *, jclass, jchar c) { glfDrawBSymbol(sym(c)); }
GLF_JNI(void, glfDrawBMaskSymbol)(JNIEnv *, jclass, jchar c) { glfDrawBMaskSymbol(sym(c)); }
// The narrowing comes before the console's own test, so U+010A arrives as 10 and starts a new
// line.
GLF_JNI(void, glfPrintChar)(JNIEnv *, jclass, jchar c) { glfPrintChar(sym(c)); }

GLF_JNI(void, glfDrawWiredSymbolF)(JNIEnv *, jclass, jint f, jchar c) { glfDrawWiredSymbolF(f, sym(c)); }
GLF_JNI(void, glfDrawSolidSymbolF)(JNIEnv *, jclass, jint f, jchar c) { glfDrawSolidSymbolF(f, sym(c)); }
GLF_JNI(void, glfDraw3DWiredSymbolF)(JNIEnv *, jclass, jint f, jchar c) { glfDraw3DWiredSymbolF(f, sym(c)); }
GLF_JNI(void, glfDraw3DSolidSymbolF)(JNIEnv *, jclass, jint f, jchar c) { glfDraw3DSolidSymbolF(f, sym(c)); }

// Defines a whole native for a library function that takes just a string. The lambda captures
// nothing; if the conversion fails it is not run, and the exception waits for the return to Java.
#define GLF_JNI_STRING(name)                                                   \
    GLF_JNI(void, name)(JNIEnv * env, jclass, jstring s)                       \
    {                                                                          \
        with_string(env, s, [](const char *t) { name(t); });                   \
    }
// The same for functions that take a font id before the string; the id is captured by value.
#define GLF_JNI_FONT_STRING(name)                                              \
    GLF_JNI(void, name)(JNIEnv * env, jclass, jint f, jstring s)               \
    {                                                                          \
        with_string(env, s, [f](const char *t) { name(f, t); });               \
    }
// A name listed here must exist in the library with the matching signature and on the Java class
// as a native method.
GLF_JNI_STRING(glfDrawWiredString)
GLF_JNI_STRING(glfDrawSolidString)
GLF_JNI_STRING(glfDraw3DWiredString)
GLF_JNI_STRING(glfDraw3DSolidString)
GLF_JNI_STRING(glfDrawBString)
GLF_JNI_STRING(glfDrawBMaskString)
GLF_JNI_STRING(glfPrintString)
GLF_JNI_FONT_STRING(glfDrawWiredStringF)
GLF_JNI_FONT_STRING(glfDrawSolidStringF)
GLF_JNI_FONT_STRING(glfDraw3DWiredStringF)
GLF_JNI_FONT_STRING(glfDraw3DSolidStringF)

GLF_JNI(jint, glfLoadFontNative)(JNIEnv *, jclass, jlong stream) { return load(stream, glfLoadFont); }
// Takes its own path instead of load, so the stream is finished with before the GL work starts.
GLF_JNI(jint, glfLoadBFontNative)(JNIEnv *, jclass, jlong stream) { return load_bfont(stream); }

// The length counts bytes of the converted text, which can differ from the number of Java
// characters.
GLF_JNI(void, glfPrint)(JNIEnv *env, jclass, jstring s, jint length)
{
    with_string(env, s, [length](const char *t) {
        size_t n = strlen(t);
        // Clamps to the text because glfPrint does not stop at the terminating zero: a length of
        // 100 with "abc" prints 3 bytes. A negative length passes through and prints nothing.
        glfPrint(t, length > 0 && static_cast<size_t>(length) > n ? static_cast<int>(n) : length);
    });
}

GLF_JNI(void, glfGetStringBounds)
(JNIEnv *env, jclass, jstring s, jfloatArray minx, jfloatArray miny, jfloatArray maxx, jfloatArray maxy)
{
    // The 0 is a filler: with explicit_font false the font argument is not read.
    bounds(env, 0, false, s, minx, miny, maxx, maxy);
}

GLF_JNI(void, glfGetStringBoundsF)
(JNIEnv *env, jclass, jint font, jstring s, jfloatArray minx, jfloatArray miny, jfloatArray maxx, jfloatArray maxy)
{
    // Here the font id does count and goes to the library as given.
    bounds(env, font, true, s, minx, miny, maxx, maxy);
}
