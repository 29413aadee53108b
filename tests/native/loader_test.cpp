// The library entry, the loader and the table fills, against the fake GL.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "loader/loader_natives.h"
#include "support/capture.h"
#include "support/fake.h"
#include "support/generated/figures.h"
#include "support/jvm.h"

namespace {
// Splits at newlines and drops whatever follows the last one, so "a\nb" gives only "a" and a
// message printed without its newline shows up as a missing line.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> v;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        v.push_back(text.substr(start, nl - start));
    return v;
}

// Both variables name the same fake library and win over the names passed to a fetch, which is why
// tests using this can pass names such as "x" that exist nowhere.
void use_fake_env()
{
    setenv("GLTOOL_USE_GLLIB", fake_path(), 1);
    setenv("GLTOOL_USE_GLULIB", fake_path(), 1);
}

// A null C string goes through as a null jstring, which the loader takes as "no name given".
jboolean fetch(const char *gl, const char *glu, bool force, bool refetch, bool verbose)
{
    JNIEnv *env = test_env();
    return Java_tavoro_GLContext_tvoFetchGLFunctions0(env, nullptr, gl ? jstr(gl) : nullptr,
                                                     glu ? jstr(glu) : nullptr, force, refetch, verbose);
}
}  // namespace

TEST(Loader, OnLoadReturnsVersionAndLoadsNothing)
{
    EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), 0x00010002);
    // The dispatch pointers stay null until a fetch fills them, so this holds only if no fetch
    // came earlier in the process.
    EXPECT_EQ(disp__glClear, nullptr);
    EXPECT_STREQ(libGLName, DEFAULT_GL_LIBRARY);
    EXPECT_STREQ(libGLUName, DEFAULT_GLU_LIBRARY);
}

TEST(Loader, ForcedVerboseFetchPrintsEveryLookupInTableOrder)
{
    use_fake_env();
    fake();
    capture_start();
    EXPECT_TRUE(fetch("OPENGL32.DLL", "GLU32.DLL", true, false, true));
    auto out = lines(capture_end().first);
    std::string f = fake_path();
    ASSERT_EQ(out.size(), 2u + 2u + 1u + figure_gl_glu_slots + figure_wgl_slots);
    EXPECT_EQ(out[0], "GLTOOL: using env's GLTOOL_USE_GLLIB = " + f);
    EXPECT_EQ(out[1], "GLTOOL: using env's GLTOOL_USE_GLULIB = " + f);
    EXPECT_EQ(out[2], "GLINFO: loaded OpenGL library " + f + "!");
    EXPECT_EQ(out[3], "GLINFO: loaded GLU    library " + f + "!");
    EXPECT_EQ(out[4], "GLINFO: found wglGetProcAddress in OPENGL32.DLL");
    std::vector<std::string> order = catalogue_names("gl"), glu = catalogue_names("glu"),
                             wgl = catalogue_names("wgl");
    order.insert(order.end(), glu.begin(), glu.end());
    order.insert(order.end(), wgl.begin() + 1, wgl.end());
    ASSERT_EQ(order.size(), figure_gl_glu_slots + figure_wgl_slots);
    for (size_t i = 0; i < order.size(); i++)
        ASSERT_EQ(out[5 + i], "GLINFO: " + order[i] + " (2): loaded !");
    EXPECT_NE(disp__glVertex3f, nullptr);
    EXPECT_NE(disp__gluUnProject4, nullptr);
    EXPECT_NE(disp__wglFreeMemoryNV, nullptr);
}

TEST(Loader, LookupsGoThroughWglGetProcAddressFirst)
{
    use_fake_env();
    fake().answer_wgl(1);
    int code = 0;
    // "a" and "b" are never opened, because the environment overrides replace them.
    EXPECT_NE(getGLProcAddressHelper("a", "b", "glClear", &code, 0), nullptr);
    EXPECT_EQ(code, 1);
    auto asked = fake().calls_of("wglGetProcAddress");
    ASSERT_EQ(asked.size(), 1u);
    // The fake records its arguments as raw values, so the name asked for is read back through the
    // pointer.
    EXPECT_STREQ(reinterpret_cast<const char *>(asked[0].args[0]), "glClear");
    fake().answer_wgl(0);
    EXPECT_NE(getGLProcAddressHelper("a", "b", "glClear", &code, 0), nullptr);
    EXPECT_EQ(code, 2);
}

TEST(Loader, PlainFetchHappensOnceAndRefetchLoadsNothing)
{
    use_fake_env();
    fake().answer_wgl(1);
    EXPECT_TRUE(fetch("OPENGL32.DLL", "GLU32.DLL", false, false, false));
    size_t lookups = fake().calls_of("wglGetProcAddress").size();
    EXPECT_EQ(lookups, 1049u);

    // Clears the recorded calls, so that the count below covers the second fetch only; the answer
    // mode is set again after it.
    fake().reset();
    fake().answer_wgl(1);
    capture_start();
    // The tables are already complete, so a plain fetch makes no lookup and prints nothing even
    // when verbose. It still stores the new names, as the last check of this block shows.
    EXPECT_TRUE(fetch("other-gl.so", "other-glu.so", false, false, true));
    EXPECT_EQ(capture_end().first, "");
    EXPECT_EQ(fake().call_count(), 0);
    EXPECT_STREQ(libGLName, "other-gl.so");

    capture_start();
    // A refetch fills the tables again from the library already loaded: lookup lines appear, but
    // no load or override lines, and the names passed are ignored.
    EXPECT_TRUE(fetch("ignored", "ignored", false, true, true));
    auto out = capture_end().first;
    EXPECT_EQ(out.find("GLINFO: loaded"), std::string::npos);
    EXPECT_EQ(out.find("GLTOOL: using env"), std::string::npos);
    EXPECT_NE(out.find("GLINFO: glGetString (1): loaded !\n"), std::string::npos);
    EXPECT_EQ(fake().calls_of("wglGetProcAddress").size(), 1049u);
    EXPECT_STREQ(libGLName, "other-gl.so") << "a refetch keeps the names";
}

TEST(Loader, RefillOverwritesEntriesThatAreGoneWithNull)
{
    use_fake_env();
    EXPECT_TRUE(fetch("x", "y", false, false, false));
    ASSERT_NE(disp__glClear, nullptr);
    // Pretend a lookup can no longer load the GL library: a forced refill then
    // fails before any lookup and leaves nothing callable.
    setenv("GLTOOL_USE_GLLIB", "/nonexistent/libGL.so", 1);
    capture_start();
    fetch("x", "y", true, false, false);
    auto out = capture_end().first;
    // One message for the whole refill, as the failed load stops it before the entries are looked
    // up one by one.
    EXPECT_EQ(out, "GLERROR: cannot access OpenGL library /nonexistent/libGL.so\n");
    EXPECT_EQ(disp__glClear, nullptr) << "entries into an unloaded library are cleared";
    EXPECT_EQ(disp__wglGetProcAddress, nullptr);
}

TEST(Loader, EnvironmentOverridesNameTheVariableAndTheValue)
{
    setenv("MY_GL", fake_path(), 1);
    setenv("MY_GLU", fake_path(), 1);
    // These globals hold the name of the environment variable to read. The messages keep the fixed
    // text GLTOOL_USE_GLLIB even though MY_GL is the variable that was read.
    GLTOOL_USE_GLLIB = "MY_GL";
    GLTOOL_USE_GLULIB = "MY_GLU";
    capture_start();
    EXPECT_EQ(loadGLLibrary("OPENGL32.DLL", "GLU32.DLL", 1), 1);
    // The libraries are loaded by now, so this call adds only two lines: the one for
    // wglGetProcAddress and the one for glClear. The null code pointer means the caller does not
    // want the method code.
    getGLProcAddressHelper("OPENGL32.DLL", "GLU32.DLL", "glClear", nullptr, 1);
    auto out = lines(capture_end().first);
    std::string f = fake_path();
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], "GLTOOL: using env's GLTOOL_USE_GLLIB = " + f);
    EXPECT_EQ(out[1], "GLTOOL: using env's GLTOOL_USE_GLULIB = " + f);
    EXPECT_EQ(out[2], "GLINFO: loaded OpenGL library " + f + "!");
    EXPECT_EQ(out[3], "GLINFO: loaded GLU    library " + f + "!");
    EXPECT_EQ(out[4], "GLINFO: found wglGetProcAddress in OPENGL32.DLL");
    EXPECT_EQ(out[5], "GLINFO: glClear (2): loaded !");
}

TEST(Loader, MissingLibrariesAreReportedEvenWhenQuiet)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    EXPECT_EQ(loadGLLibrary("/nonexistent/gl.so", fake_path(), 0), 0);
    EXPECT_FALSE(fetch("/nonexistent/gl.so", "/nonexistent/glu.so", false, false, false));
    auto out = capture_end().first;
    // One line from each call and none about GLU, though the second call names a missing GLU
    // library too: GL is tried first, and its failure ends the load.
    EXPECT_EQ(out, "GLERROR: cannot access OpenGL library /nonexistent/gl.so\n"
                   "GLERROR: cannot access OpenGL library /nonexistent/gl.so\n");
}

TEST(Loader, FailedGluLoadIsTriedAgainUntilBothAreLoaded)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    EXPECT_EQ(loadGLLibrary(fake_path(), "/nonexistent/glu.so", 0), 0);
    // The same failure is reported a second time, which shows that a missing GLU library is not
    // remembered as missing.
    EXPECT_EQ(loadGLLibrary(fake_path(), "/nonexistent/glu.so", 0), 0);
    EXPECT_NE(getGLProcAddressHelper(fake_path(), "/nonexistent/glu.so", "glClear", nullptr, 0), nullptr)
        << "GL entries are found without the GLU library";
    EXPECT_EQ(capture_end().first, "GLERROR: cannot access GLU library /nonexistent/glu.so\n"
                                   "GLERROR: cannot access GLU library /nonexistent/glu.so\n");
    capture_start();
    // The GL path is now a bad one on purpose. Success proves that the GL library from the earlier
    // calls was kept and only GLU was opened.
    EXPECT_EQ(loadGLLibrary("/nonexistent/gl.so", fake_path(), 0), 1) << "the GL library kept is not loaded again";
    EXPECT_EQ(capture_end().first, "");
    EXPECT_NE(getGLProcAddressHelper(fake_path(), fake_path(), "gluNewQuadric", nullptr, 0), nullptr);
    unloadGLLibrary();
}

TEST(Loader, FetchAnswersWhetherTheTablesCameFromALoadedLibrary)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    // The steps share the loader's state, so their order matters. The forced fetch of a missing
    // library leaves no GL library behind, which makes the refill after it fail; the next forced
    // fetch loads one, and the last refill succeeds from it.
    struct Step {
        const char *gl, *glu;
        bool force, refetch, expected;
        const char *what;
    } steps[] = {
        {fake_path(), "/nonexistent/glu.so", true, false, true, "GLU missing: the GL entries are filled"},
        {fake_path(), "/nonexistent/glu.so", false, false, true, "GLU still missing: filled again"},
        {fake_path(), fake_path(), false, false, true, "GLU found: the tables are filled"},
        {fake_path(), fake_path(), false, false, true, "a plain fetch after a completed fill"},
        {"/nonexistent/gl.so", fake_path(), true, false, false, "a forced fetch of a missing library"},
        {nullptr, nullptr, false, true, false, "a refill with no GL library"},
        {fake_path(), fake_path(), true, false, true, "a forced fetch of a good library"},
        {nullptr, nullptr, false, true, true, "a refill from the loaded library"},
    };
    for (const Step &s : steps) {
        capture_start();
        // The answer must be exactly JNI_TRUE or JNI_FALSE, not just zero or nonzero.
        EXPECT_EQ(fetch(s.gl, s.glu, s.force, s.refetch, false), s.expected ? JNI_TRUE : JNI_FALSE) << s.what;
        capture_end();
    }
    unloadGLLibrary();
}

TEST(Loader, AFillWithoutGluServesGLAndIsMadeAgainWhenGluLoads)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    EXPECT_TRUE(fetch(fake_path(), "/nonexistent/glu.so", true, false, false));
    EXPECT_NE(disp__glClear, nullptr);
    auto out = capture_end().first;
    EXPECT_EQ(out, "GLERROR: cannot access GLU library /nonexistent/glu.so\n") << "one message, not one per entry";
    capture_start();
    // Neither force nor refetch is set. The fetch still does work because a fill made without GLU
    // does not count as complete.
    EXPECT_TRUE(fetch(fake_path(), fake_path(), false, false, true));
    out = capture_end().first;
    EXPECT_NE(out.find("GLINFO: loaded GLU    library"), std::string::npos)
        << "the plain fetch after GLU appeared loads it and fills again";
    // A verbose fill prints over a thousand lines, so a failure shows only the first 300
    // characters.
    EXPECT_NE(out.find("GLINFO: gluNewQuadric"), std::string::npos) << out.substr(0, 300);
    unloadGLLibrary();
}

TEST(Loader, MethodCodes)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    // A value that is none of the method codes, so that an untouched variable can be told from a
    // written one.
    int code = -7;
    capture_start();
    EXPECT_EQ(getGLProcAddressHelper("/nonexistent/gl.so", "/nonexistent/glu.so", "glClear", &code, 0), nullptr);
    EXPECT_EQ(code, -7) << "a lookup that cannot load writes nothing";
    EXPECT_EQ(getGLProcAddressHelper(fake_path(), fake_path(), "glNothingAnywhere", &code, 0), nullptr);
    EXPECT_EQ(code, 3);
    EXPECT_NE(getGLProcAddressHelper(fake_path(), fake_path(), "glClear", nullptr, 1), nullptr);
    auto out = capture_end().first;
    EXPECT_NE(out.find("GLINFO: glClear (2): loaded !\n"), std::string::npos);
}

TEST(Loader, JavaNamesAreCutAt798Bytes)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    std::string long_name(1000, 'g');
    capture_start();
    // Fails because no library has such a name, but the names are stored before the load is tried.
    EXPECT_FALSE(fetch(long_name.c_str(), "short-glu", false, false, false));
    capture_end();
    EXPECT_EQ(strlen(libGLName), 798u);
    EXPECT_EQ(std::string(libGLName), long_name.substr(0, 798));
    EXPECT_STREQ(libGLUName, "short-glu");
    // The name takes bytes 0 to 8 and its terminator byte 9; the rest, up to byte 799, must be
    // zero with nothing left from an earlier name.
    for (size_t i = 10; i < 800; i++)
        ASSERT_EQ(libGLUName[i], 0);
}

TEST(Loader, NullJavaStringsAreNoName)
{
    use_fake_env();
    EXPECT_TRUE(fetch("first-gl", "first-glu", false, false, false));
    // Forced, so the libraries are loaded again, under the names stored by the first fetch since
    // null replaces neither of them.
    EXPECT_TRUE(fetch(nullptr, nullptr, true, false, false));
    EXPECT_STREQ(libGLName, "first-gl");
    EXPECT_STREQ(libGLUName, "first-glu");
    // A null name and an unknown name both answer false; neither is treated as an error of the
    // caller.
    EXPECT_FALSE(Java_tavoro_GLContext_tvoTestGLProc0(test_env(), nullptr, nullptr, JNI_TRUE));
    EXPECT_TRUE(Java_tavoro_GLContext_tvoTestGLProc0(test_env(), nullptr, jstr("glClear"), JNI_FALSE));
    EXPECT_FALSE(Java_tavoro_GLContext_tvoTestGLProc0(test_env(), nullptr, jstr("glNowhere"), JNI_FALSE));
}

TEST(Loader, FlagsCountOnlyWhenExactlyTrue)
{
    use_fake_env();
    JNIEnv *env = test_env();
    EXPECT_TRUE(fetch("a", "b", false, false, false));
    fake().reset();
    // Written straight into the loader's buffer, so that any copy of "new" over it would be
    // noticed.
    strcpy(libGLName, "kept");
    // refetch 2 skips the name copy but is not a refetch for the fill: a
    // plain fill after a completed one does nothing.
    fake().answer_wgl(1);
    Java_tavoro_GLContext_tvoFetchGLFunctions0(env, nullptr, jstr("new"), jstr("new"), JNI_FALSE, 2, JNI_FALSE);
    EXPECT_STREQ(libGLName, "kept");
    EXPECT_EQ(fake().call_count(), 0);
}

namespace {
// A JNI table entry is a plain function and cannot capture anything, so the real table and the
// counters have to live at namespace scope.
const JNINativeInterface_ *real_table;
int chars_calls, charsWithPending;

// Fails as a VM out of memory does, with null returned and an OutOfMemoryError pending. It also
// counts calls made while an exception was already pending, which JNI does not allow for
// GetStringUTFChars.
const char *JNICALL refuse_chars(JNIEnv *env, jstring, jboolean *)
{
    chars_calls++;
    charsWithPending += real_table->ExceptionCheck(env);
    real_table->ThrowNew(env, real_table->FindClass(env, "java/lang/OutOfMemoryError"), "refused");
    return nullptr;
}
}  // namespace

TEST(Loader, NamesTheVmCannotConvertEndTheFetchWithItsException)
{
    JNIEnv *env = test_env();
    strcpy(libGLName, "before");
    jstring gl = jstr("gl"), glu = jstr("glu");
    JNINativeInterface_ table = *env->functions;
    real_table = env->functions;
    table.GetStringUTFChars = refuse_chars;
    // The table is a local copy, so the real pointer must be put back before this function
    // returns.
    env->functions = &table;
    capture_start();
    Java_tavoro_GLContext_tvoFetchGLFunctions0(env, nullptr, gl, glu, false, false, true);
    auto text = capture_end();
    env->functions = real_table;
    // Two names were passed but only one conversion was tried: the first failure ends the fetch
    // before the second string is touched.
    EXPECT_EQ(chars_calls, 1);
    EXPECT_EQ(charsWithPending, 0);
    EXPECT_TRUE(env->ExceptionCheck());
    // The exception is left pending for Java to see; it is cleared here so that later JNI calls on
    // this thread are allowed again.
    env->ExceptionClear();
    EXPECT_STREQ(libGLName, "before");
    EXPECT_EQ(text.first, "") << "nothing was loaded";
    // Puts back the default name that the OnLoad test compares with.
    strcpy(libGLName, DEFAULT_GL_LIBRARY);
}
