// Tessellation from Java through the GLU natives against Mesa's libGLU, and
// the same input through libGLU with C callbacks as the reference.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <malloc.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "glu/callbacks.h"
#include "glu/generated/glu_natives_decl.h"
#include "glu/trampolines.h"
#include "loader/generated/dispatch.h"
#include "native/glu_test_support.h"
#include "support/capture.h"
#include "support/egl_context.h"
#include "support/jvm.h"

#define N(name) Java_tavoro_GLUFuncZekJNI_##name

namespace {

// Values count up from 100100, so the order is part of the definition: COMBINE is 100105,
// BEGIN_DATA 100106 and COMBINE_DATA 100111. RegistrationErrors uses both ends as the limits of
// the accepted range.
enum {
    BEGIN = 100100, VERTEX, END, ERROR, EDGE_FLAG, COMBINE, BEGIN_DATA, VERTEX_DATA, END_DATA, ERROR_DATA,
    EDGE_FLAG_DATA, COMBINE_DATA
};
// The error code libGLU reports when edges cross and no combine callback is registered.
const int NEED_COMBINE = 100156;
const int WINDING_RULE = 100140;

typedef std::vector<std::vector<double>> Polygon;  // contours of x, y pairs

// One callback as both sides record it: a letter and the numbers that follow. Equality on the
// doubles is exact, while the tests compare through print(), which rounds.
struct Event {
    char kind;  // B V E R C
    std::vector<double> v;
    bool operator==(const Event &o) const { return kind == o.kind && v == o.v; }
};

// Reads one event per log line. Combine lines are dropped by default because ref_combine records
// no event, so keeping them would make the two sides differ.
std::vector<Event> parse(const std::string &log, bool skip_combine = true)
{
    std::vector<Event> r;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        Event e;
        l >> e.kind;
        if (skip_combine && e.kind == 'C')
            continue;
        std::string tok;
        while (l >> tok) {
            // Polygon data follows "|" and the further arrays of a combine follow "/". The
            // reference has neither, so only the first group counts: "E | 5.0 7.0" becomes E with
            // no numbers.
            if (tok == "|" || tok == "/")
                break;
            // Takes Java's "6.0" and exponent forms alike. A word would become 0.
            e.v.push_back(strtod(tok.c_str(), nullptr));
        }
        r.push_back(e);
    }
    return r;
}

// Prints with the stream's default six significant digits, so 6.0 from the Java log and 6 from the
// C side both come out as "6", and a mismatch shows as readable text.
std::string print(const std::vector<Event> &ev)
{
    std::ostringstream o;
    for (const Event &e : ev) {
        o << e.kind;
        for (double d : e.v)
            o << ' ' << d;
        o << '\n';
    }
    return o.str();
}

// ---- the reference: libGLU with C callbacks ---------------------------------

struct Ref {
    std::vector<Event> events;
    // Vertices allocated by ref_combine. GLU hands these pointers to ref_vertex later, so they are
    // freed only once the tessellation is over.
    std::vector<double *> made;
};
// The callback forms used here take no user pointer, so they reach their results through this
// global. It is set only while reference() runs, which therefore cannot be nested.
Ref *ref;

void ref_begin(GLenum t) { ref->events.push_back({'B', {double(t)}}); }
// The pointer is either a row of coords in reference() or a block made by ref_combine; both hold
// three doubles.
void ref_vertex(void *d)
{
    const double *p = static_cast<const double *>(d);
    ref->events.push_back({'V', {p[0], p[1], p[2]}});
}
void ref_end() { ref->events.push_back({'E', {}}); }
void ref_error(GLenum e) { ref->events.push_back({'R', {double(e)}}); }
// Makes the new vertex from the coordinates alone and ignores neighbours and weights. The
// coordinates are copied, because the pointer stored in out must still be valid when the vertex is
// drawn.
void ref_combine(GLdouble c[3], void *[4], GLfloat[4], void **out)
{
    double *v = static_cast<double *>(malloc(3 * sizeof(double)));
    memcpy(v, c, 3 * sizeof(double));
    ref->made.push_back(v);
    *out = v;
}

// Runs the polygon through libGLU's own entry points and returns the events in callback order. z
// becomes the third coordinate of every point, and edge_flag registers an empty edge-flag
// callback, which changes how GLU groups its triangles.
std::vector<Event> reference(const Polygon &poly, bool with_combine, bool edge_flag = false, double z = 0.0)
{
    // Functions are looked up by hand, so the reference goes through neither the dispatch pointers
    // nor the trampolines under test.
    void *glu = dlopen("libGLU.so.1", RTLD_NOW);
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns void.
    EXPECT_NE(glu, nullptr);
    auto new_tess = reinterpret_cast<GLUtesselator *(*)()>(dlsym(glu, "gluNewTess"));
    auto del = reinterpret_cast<void (*)(GLUtesselator *)>(dlsym(glu, "gluDeleteTess"));
    auto cb = reinterpret_cast<void (*)(GLUtesselator *, GLenum, _GLUfuncptr)>(dlsym(glu, "gluTessCallback"));
    auto begin_poly = reinterpret_cast<void (*)(GLUtesselator *, void *)>(dlsym(glu, "gluTessBeginPolygon"));
    auto begin_cont = reinterpret_cast<void (*)(GLUtesselator *)>(dlsym(glu, "gluTessBeginContour"));
    auto vertex = reinterpret_cast<void (*)(GLUtesselator *, double *, void *)>(dlsym(glu, "gluTessVertex"));
    auto end_cont = reinterpret_cast<void (*)(GLUtesselator *)>(dlsym(glu, "gluTessEndContour"));
    auto end_poly = reinterpret_cast<void (*)(GLUtesselator *)>(dlsym(glu, "gluTessEndPolygon"));
    Ref r;
    ref = &r;
    GLUtesselator *t = new_tess();
    cb(t, BEGIN, reinterpret_cast<_GLUfuncptr>(ref_begin));
    cb(t, VERTEX, reinterpret_cast<_GLUfuncptr>(ref_vertex));
    cb(t, END, reinterpret_cast<_GLUfuncptr>(ref_end));
    cb(t, ERROR, reinterpret_cast<_GLUfuncptr>(ref_error));
    if (with_combine)
        cb(t, COMBINE, reinterpret_cast<_GLUfuncptr>(ref_combine));
    // The unary plus turns the captureless lambda into a plain function pointer, which the cast
    // needs.
    if (edge_flag)
        cb(t, EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(+[](GLboolean) {}));
    // Every point is stored before the first vertex call. GLU keeps each data pointer until the
    // polygon ends and passes it to ref_vertex, so the rows must stay put until then.
    std::vector<std::vector<double>> coords;
    for (const auto &c : poly)
        for (size_t i = 0; i + 1 < c.size(); i += 2)
            coords.push_back({c[i], c[i + 1], z});
    begin_poly(t, nullptr);
    // Runs on across contours, because coords is one flat list: the hole of concave_with_hole
    // starts at k = 5, after the five outer points. Both loops use the same condition, which keeps
    // k in step.
    size_t k = 0;
    for (const auto &c : poly) {
        begin_cont(t);
        for (size_t i = 0; i + 1 < c.size(); i += 2, k++)
            vertex(t, coords[k].data(), coords[k].data());
        end_cont(t);
    }
    end_poly(t);
    del(t);
    // Comes after end_poly and del, when no callback can receive these pointers any more.
    for (double *p : r.made)
        free(p);
    // r is about to go out of scope, so the global must not keep pointing at it.
    ref = nullptr;
    dlclose(glu);
    return r.events;
}

// ---- the Java side ----------------------------------------------------------

int64_t fake_context;
// Installed in place of wglGetCurrentContext. The number goes through intptr_t to become a handle,
// and comes back as the context key that FindCallbackEntry takes.
HGLRC fake_current() { return reinterpret_cast<HGLRC>(static_cast<intptr_t>(fake_context)); }

// Owns one GL context, one recorder and one tessellator per test. Since the recorder is new each
// time, its log and counters start afresh and then accumulate until the test ends.
class GluTess : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = test_env();
        ctx = egl_context_open(16, 16);
        ASSERT_NE(ctx, nullptr);
        // Checked after the context is open; without this pointer gluNewTess has nothing to call.
        ASSERT_NE(disp__gluNewTess, nullptr);
        // The tests choose the current context the registry sees.
        disp__wglGetCurrentContext = fake_current;
        // Reset per test, because some tests leave another number behind. Entries made through
        // on() are thus filed under context 1 unless the test changes it.
        fake_context = 1;
        jclass c = test_class("tavoro/glu/fixtures/TessRecorder");
        // A global reference, so it stays valid inside and after any local frame a test pushes,
        // until TearDown deletes it.
        recorder = env->NewGlobalRef(env->NewObject(c, env->GetMethodID(c, "<init>", "()V")));
        tess = N(gluNewTess)(env, nullptr);
        ASSERT_NE(tess, 0);
    }
    void TearDown() override
    {
        // tess is zero if SetUp stopped before creating one.
        if (tess)
            N(gluDeleteTess)(env, nullptr, tess);
        // Deleting the tessellator must empty the registry, whatever context the entries were made
        // under. This checks it after every test, including the one that registers under contexts
        // 1 and 2 and ends in 3.
        EXPECT_EQ(FirstCallbackNode(), nullptr);
        env->DeleteGlobalRef(recorder);
        egl_context_close(ctx);
    }

    // Registers a recorder method for one callback kind under the current fake context. Any
    // exception is left pending for the caller, as RegistrationErrors expects.
    void on(int which, const char *method, const char *sig, int c1 = 0, int c2 = 0, int c3 = 0, int c4 = 0,
            int c5 = 0)
    {
        jstring m = jstr(method), s = jstr(sig);
        N(gluTessCallback)(env, nullptr, tess, which, recorder, m, s, c1, c2, c3, c4, c5);
        // Permitted even if the registration threw: DeleteLocalRef is one of the few JNI calls
        // allowed with an exception pending.
        env->DeleteLocalRef(m);
        env->DeleteLocalRef(s);
    }

    // Returns a local reference that the caller has to delete or leave to a local frame.
    jdoubleArray doubles(std::vector<double> v)
    {
        jdoubleArray a = env->NewDoubleArray(static_cast<jsize>(v.size()));
        env->SetDoubleArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
        return a;
    }

    // Feeds the polygon; vertex data is the location itself (x, y, 0).
    void feed(const Polygon &poly, jdoubleArray polygon_data = nullptr, std::vector<jdoubleArray> *keep = nullptr)
    {
        N(gluTessBeginPolygon__J_3D)(env, nullptr, tess, polygon_data);
        for (const auto &c : poly) {
            N(gluTessBeginContour)(env, nullptr, tess);
            // Writing i + 1 < size() instead of i < size() - 1 avoids the unsigned wrap for an
            // empty contour.
            for (size_t i = 0; i + 1 < c.size(); i += 2) {
                // Location and data are separate arrays with equal contents, so a vertex callback
                // that prints its data prints the location.
                jdoubleArray loc = doubles({c[i], c[i + 1], 0.0});
                jdoubleArray data = doubles({c[i], c[i + 1], 0.0});
                N(gluTessVertex__J_3D_3D)(env, nullptr, tess, loc, data);
                // Dropped before end(), so the later callbacks have to work from native copies,
                // not from these references.
                env->DeleteLocalRef(loc);
                // With keep, the references stay alive and pass to the caller, which can then look
                // for changes in the Java arrays.
                if (keep)
                    keep->push_back(data);
                else
                    env->DeleteLocalRef(data);
            }
            N(gluTessEndContour)(env, nullptr, tess);
        }
    }
    // Kept apart from feed() because this is where GLU tessellates and where failures inside
    // callbacks come to light.
    void end() { N(gluTessEndPolygon)(env, nullptr, tess); }

    // Returns everything logged since SetUp. A test that wants only the latest part remembers the
    // earlier length and cuts there. Pending exceptions must be taken first, since the lookups
    // here are not allowed with one pending.
    std::string log()
    {
        jclass c = env->GetObjectClass(recorder);
        jstring s = static_cast<jstring>(
            env->CallObjectMethod(recorder, env->GetMethodID(c, "log", "()Ljava/lang/String;")));
        // Ends the whole process: without a log there is nothing to compare.
        if (env->ExceptionCheck() || !s)
            abort();
        const char *t = env->GetStringUTFChars(s, nullptr);
        std::string r = t;
        env->ReleaseStringUTFChars(s, t);
        env->DeleteLocalRef(s);
        env->DeleteLocalRef(c);
        return r;
    }
    // The first letter of the signature picks the setter. 'D' stores the double; anything else is
    // treated as an int field, so -1 arrives as the integer -1.
    void set(const char *field, const char *sig, double value)
    {
        jclass c = env->GetObjectClass(recorder);
        jfieldID f = env->GetFieldID(c, field, sig);
        if (sig[0] == 'D')
            env->SetDoubleField(recorder, f, value);
        else
            env->SetIntField(recorder, f, static_cast<jint>(value));
        env->DeleteLocalRef(c);
    }
    // A running total over all tessellations of the test, not just the last one.
    int vertex_calls()
    {
        jclass c = env->GetObjectClass(recorder);
        int n = env->GetIntField(recorder, env->GetFieldID(c, "vertexCalls", "I"));
        env->DeleteLocalRef(c);
        return n;
    }

    // Registers the forms without polygon data. Combine is left out on purpose, so each test
    // decides whether crossing edges give a new vertex or an error.
    void plain_callbacks()
    {
        on(BEGIN, "begin", "(I)V");
        on(VERTEX, "vertex", "([D)V", 3);
        on(END, "end", "()V");
        on(ERROR, "error", "(I)V");
    }

    JNIEnv *env;
    EglContext *ctx;
    jobject recorder;
    // Zero until gluNewTess succeeds, which TearDown relies on.
    jlong tess = 0;
};

// The outer ring runs anticlockwise with a notch at (3, 3.5), the inner one clockwise. No edges
// cross, as the hole ends at y = 2 below the notch, so no combine callback is needed.
const Polygon concave_with_hole = {
    {0, 0, 6, 0, 6, 6, 3, 3.5, 0, 6},
    {2, 1, 2, 2, 4, 2, 4, 1},
};

// Five points on a circle of radius 10, each 144 degrees after the last, so the outline crosses
// itself five times. Starting at 90 degrees gives (0, 10), then 234 degrees gives (-5.88, -8.09).
Polygon star()
{
    std::vector<double> c;
    for (int i = 0; i < 5; i++) {
        double a = M_PI / 2 + i * 4 * M_PI / 5;
        // Rounding to three decimals of the cosine and dividing by 100 gives short coordinates:
        // -0.58779 becomes -588 and then -5.88.
        c.push_back(round(cos(a) * 1000) / 100);
        c.push_back(round(sin(a) * 1000) / 100);
    }
    return {c};
}

TEST_F(GluTess, ConcavePolygonWithHoleMatchesLibGLU)
{
    plain_callbacks();
    // The JVM's -Xcheck:jni reports misuse as printed WARNING lines, so the natives run under
    // capture and the text is searched afterwards.
    capture_start();
    feed(concave_with_hole);
    end();
    auto out = capture_end();
    EXPECT_EQ(out.first.find("WARNING"), std::string::npos) << out.first;
    EXPECT_EQ(out.second.find("WARNING"), std::string::npos) << out.second;
    ASSERT_FALSE(env->ExceptionCheck());
    std::vector<Event> want = reference(concave_with_hole, false);
    // Guards the comparison: two empty event lists would be equal too.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(print(parse(log())), print(want));
}

TEST_F(GluTess, SelfIntersectingStarWithCombineMatchesLibGLU)
{
    plain_callbacks();
    // Three coordinates, four vertices of three values each, four weights and three values of
    // output.
    on(COMBINE, "combine", "([D[D[F[D)V", 3, 12, 4, 3);
    feed(star());
    end();
    ASSERT_FALSE(env->ExceptionCheck());
    std::string l = log();
    std::vector<Event> want = reference(star(), true);
    EXPECT_EQ(print(parse(l)), print(want));
    // The combine callback saw coordinates, four vertices' data (12 values),
    // four weights and a zero-filled output of three.
    std::vector<Event> all = parse(l, false);
    int combines = 0;
    for (const Event &e : all)
        combines += e.kind == 'C';
    // One combine for each of the star's five crossings.
    EXPECT_EQ(combines, 5);
    EXPECT_NE(l.find(" / 4 3\n"), std::string::npos);
}

TEST_F(GluTess, LocationArraysOfAnyLengthGiveGluThreeCoordinates)
{
    // GLU reads three coordinates: a shorter array is padded with zeros, the
    // rest of a longer one is not read, and a third coordinate that holds
    // the bytes the copy marks its last element with arrives as it is.
    double mark;
    memset(&mark, 0xA5, sizeof mark);
    // One array passed as both location and data is kept once when it holds
    // three coordinates; the vertex callback reads its first three.
    const struct {
        const char *what;
        size_t length;
        double z;
        bool one_array;
    } cases[] = {{"x and y only", 2, 0.0, false},
                 {"longer than three", 5, 0.0, false},
                 {"z holds the mark", 3, mark, false},
                 {"one array as both, x and y only", 2, 0.0, true},
                 {"one array as both, longer than three", 5, 0.0, true}};
    plain_callbacks();
    on(COMBINE, "combine", "([D[D[F[D)V", 3, 12, 4, 3);
    const std::vector<double> xy = star()[0];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The log is not reset between cases, so only what follows this offset belongs to this
        // one.
        const size_t from = log().size();
        // Feeds by hand, because feed() always passes arrays of three.
        N(gluTessBeginPolygon__J_3D)(env, nullptr, tess, nullptr);
        N(gluTessBeginContour)(env, nullptr, tess);
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            // The array is cut to the case's length: 2 leaves x and y, 3 adds z, and 5 keeps the
            // huge value and the NaN, which would spoil the result if they were read as
            // coordinates.
            std::vector<double> where = {xy[i], xy[i + 1], c.z, 1e300, NAN};
            where.resize(c.length);
            jdoubleArray loc = doubles(where), data = c.one_array ? loc : doubles({xy[i], xy[i + 1], c.z});
            N(gluTessVertex__J_3D_3D)(env, nullptr, tess, loc, data);
            ASSERT_FALSE(env->ExceptionCheck());
            // In the one-array cases both names hold the same reference, which may be deleted only
            // once.
            if (data != loc)
                env->DeleteLocalRef(data);
            env->DeleteLocalRef(loc);
        }
        N(gluTessEndContour)(env, nullptr, tess);
        end();
        ASSERT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(print(parse(log().substr(from))), print(reference(star(), true, false, c.z)));
    }
}

// A scripted libGLU for the end of a polygon: render-pass callbacks around
// a combine and an error, which libGLU itself never makes in that order.
namespace scripted {

// The vertex pointers the native passes on, in call order. end_polygon reads the first three, so
// at least three vertices must be fed.
std::vector<void *> data;

void GLAPIENTRY begin_polygon(GLUtesselator *, GLvoid *) { data.clear(); }
void GLAPIENTRY vertex(GLUtesselator *, GLdouble *, GLvoid *d) { data.push_back(d); }
// Calls the trampolines directly, from within the native gluTessEndPolygon that the test enters
// through end().
void GLAPIENTRY end_polygon(GLUtesselator *)
{
    cbf_GLU_TESS_BEGIN(4);
    cbf_GLU_TESS_VERTEX(data[0]);
    cbf_GLU_TESS_VERTEX(data[1]);
    GLdouble coords[3] = {7, 8, 9};
    // data[0] is used twice, so its values open and close the twelve in the log: 100 100 100, then
    // 101 100 100, then the still unvisited 0 1 0, then 100 100 100 again.
    void *around[4] = {data[0], data[1], data[2], data[0]};
    GLfloat weight[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    // Filled in by the combine trampoline from what Java wrote to the output array, then drawn
    // like any other vertex.
    void *made = nullptr;
    cbf_GLU_TESS_COMBINE(coords, around, weight, &made);
    cbf_GLU_TESS_VERTEX(made);
    cbf_GLU_TESS_ERROR(100151);
    cbf_GLU_TESS_VERTEX(data[0]);
    cbf_GLU_TESS_VERTEX(data[2]);
    cbf_GLU_TESS_END();
}

}  // namespace scripted

TEST_F(GluTess, RenderCallbacksReachJavaInGluOrderAroundCombineAndError)
{
    plain_callbacks();
    on(COMBINE, "combine", "([D[D[F[D)V", 3, 12, 4, 3);
    set("vertexBump", "D", 100);
    // The dispatch pointers are global, so the real ones are saved here and put back before
    // TearDown needs them.
    auto begin = disp__gluTessBeginPolygon;
    auto vertex = disp__gluTessVertex;
    auto end_polygon = disp__gluTessEndPolygon;
    disp__gluTessBeginPolygon = scripted::begin_polygon;
    disp__gluTessVertex = scripted::vertex;
    disp__gluTessEndPolygon = scripted::end_polygon;
    // No contour calls are made, since those two functions are not replaced and would reach the
    // real library.
    N(gluTessBeginPolygon__J_3D)(env, nullptr, tess, nullptr);
    for (const std::vector<double> &p : std::vector<std::vector<double>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) {
        jdoubleArray a = doubles(p);
        N(gluTessVertex__J_3D_3D)(env, nullptr, tess, a, a);
        env->DeleteLocalRef(a);
    }
    end();
    // Restored before the next ASSERT, because a fatal failure returns at once and would leave the
    // scripted functions in place.
    disp__gluTessBeginPolygon = begin;
    disp__gluTessVertex = vertex;
    disp__gluTessEndPolygon = end_polygon;
    ASSERT_FALSE(env->ExceptionCheck());
    // Each vertex callback adds 100 to its data: the combine sees what the
    // vertex callbacks before it wrote back, the second visit of a vertex
    // what the first wrote, the combine's output arrives as made.
    EXPECT_EQ(log(), "B 4\n"
                     "V 0.0 0.0 0.0\n"
                     "V 1.0 0.0 0.0\n"
                     "C 7.0 8.0 9.0 / 100.0 100.0 100.0 101.0 100.0 100.0 0.0 1.0 0.0 100.0 100.0 100.0 / 4 3\n"
                     "V 7.0 8.0 9.0\n"
                     "R 100151\n"
                     "V 100.0 100.0 100.0\n"
                     "V 0.0 1.0 0.0\n"
                     "E\n");
}

TEST_F(GluTess, DataFormsCarryThePolygonData)
{
    on(BEGIN_DATA, "beginData", "(I[D)V", 2);
    on(VERTEX_DATA, "vertexData", "([D[D)V", 3, 2);
    on(END_DATA, "endData", "([D)V", 2);
    on(ERROR_DATA, "errorData", "(I[D)V", 2);
    // Five arrays, five counts; the last is the polygon data.
    on(COMBINE_DATA, "combineData", "([D[D[F[D[D)V", 3, 12, 4, 3, 2);
    // The first value serves as a counter for the vertex callbacks, the second shows that
    // unchanged data survives.
    jdoubleArray polygon = doubles({0, 7});
    feed(star(), polygon);
    end();
    ASSERT_FALSE(env->ExceptionCheck());
    std::string l = log();
    std::vector<Event> want = reference(star(), true);
    EXPECT_EQ(print(parse(l)), print(want));
    // Each vertex callback adds one to the polygon data: written back, it
    // reaches the next callbacks; the Java array given to the native is a
    // separate copy.
    int vertices = 0;
    // The number of vertex callbacks comes from the reference, so the expected counter does not
    // depend on the log under test.
    for (const Event &e : want)
        vertices += e.kind == 'V';
    // With N vertices in all, the closing line must read "E | N.0 7.0".
    char end_line[64];
    snprintf(end_line, sizeof end_line, "E | %d.0 7.0\n", vertices);
    EXPECT_NE(l.find(end_line), std::string::npos) << l;
    size_t first_vertex = l.find("\nV ");
    ASSERT_NE(first_vertex, std::string::npos);
    // The first vertex still logs a counter of 0, because the recorder writes its line before
    // adding one. Ten characters cover "| 0.0 7.0" and the newline.
    EXPECT_EQ(l.substr(l.find('|', first_vertex), 10), "| 0.0 7.0\n") << l;
    jdouble p[2];
    env->GetDoubleArrayRegion(polygon, 0, 2, p);
    EXPECT_EQ(p[0], 0);
}

TEST_F(GluTess, WithoutCombineTheErrorCallbackHearsNeedCombine)
{
    plain_callbacks();
    feed(star());
    end();
    ASSERT_FALSE(env->ExceptionCheck());
    char want[32];
    snprintf(want, sizeof want, "R %d\n", NEED_COMBINE);
    EXPECT_NE(log().find(want), std::string::npos) << log();
}

TEST_F(GluTess, VertexWritesReachTheVertexDataNotTheJavaArrays)
{
    plain_callbacks();
    // An edge-flag callback makes GLU deliver independent triangles, so
    // shared vertices arrive twice.
    on(EDGE_FLAG, "edge", "(Z)V");
    set("vertexBump", "D", 100);
    std::vector<jdoubleArray> data;
    // A unit square makes two triangles, six vertex callbacks over four vertices. The two ends of
    // the shared diagonal are visited twice, and the second visit shows the 100 added by the
    // first.
    feed({{0, 0, 1, 0, 1, 1, 0, 1}}, nullptr, &data);
    end();
    ASSERT_FALSE(env->ExceptionCheck());
    std::string l = log();
    EXPECT_NE(l.find("F true\n"), std::string::npos);
    // Whichever diagonal GLU picks, one end has x = 0 and the other x = 1, so both 100.0 and 101.0
    // must turn up.
    EXPECT_NE(l.find("V 100.0"), std::string::npos) << l;
    EXPECT_NE(l.find("V 101.0"), std::string::npos) << l;
    for (jdoubleArray a : data) {
        jdouble v[3];
        env->GetDoubleArrayRegion(a, 0, 3, v);
        // The coordinates fed are at most 1, so anything from 100 up would mean a write had
        // reached the Java array.
        EXPECT_LT(v[0], 2.0);
    }
}

TEST_F(GluTess, CallbackOfAnotherContextIsNotCalled)
{
    plain_callbacks();
    fake_context = 2;
    on(END, "error", "(I)V");  // context 2's end goes elsewhere
    fake_context = 1;
    feed(concave_with_hole);
    end();
    std::string l = log();
    EXPECT_NE(l.find("E\n"), std::string::npos);
    // Under context 2 only its own (end) entry is there.
    fake_context = 2;
    // Replaces context 2's end entry with one that has neither method nor signature.
    N(gluTessCallback)(env, nullptr, tess, END, recorder, nullptr, nullptr, 0, 0, 0, 0, 0);
    // Nothing was ever registered under context 3, so this tessellation must add nothing to the
    // log.
    fake_context = 3;
    feed(concave_with_hole);
    end();
    EXPECT_EQ(log(), l);
    ASSERT_FALSE(env->ExceptionCheck());
}

TEST_F(GluTess, RegistrationErrors)
{
    jstring m = jstr("begin"), s = jstr("(I)V");
    // One below the range, one above it, and zero.
    for (int which : {BEGIN - 1, COMBINE_DATA + 1, 0}) {
        N(gluTessCallback)(env, nullptr, tess, which, recorder, m, s, 0, 0, 0, 0, 0);
        EXPECT_EQ(take_exception(env), "java.lang.IllegalArgumentException: Wrong Callback-Function type "
                                       "(\"which\") !");
        // The kind is checked before anything is stored, so a refused call leaves no entry.
        EXPECT_EQ(FirstCallbackNode(), nullptr);
    }
    on(VERTEX, "vertex", "([V)V", 3);
    EXPECT_NE(take_exception(env).find("invalid signature (void array) at 2"), std::string::npos);
    // A bad signature differs from a bad kind: the entry is stored all the same, with no arguments
    // counted, and the exception is left pending.
    ASSERT_NE(FindCallbackEntry(VERTEX, 1), nullptr);
    EXPECT_EQ(FindCallbackEntry(VERTEX, 1)->argNumber, 0);
}

TEST_F(GluTess, TrampolineFailuresThrowOnceAndStopJavaCalls)
{
    // One faulty registration and the single exception it must cause. Counts not listed are zero,
    // and message leaves out the class name that is added at the comparison.
    struct Case {
        int which;
        const char *method, *sig;
        int c[5];
        const char *message;
    } cases[] = {
        {BEGIN_DATA, "begin", "(I)V", {2}, "too few arguments in registered callback function"},
        {VERTEX, "noSuchMethod", "([D)V", {3}, "could not find the java callback method: noSuchMethod ([D)V"},
        {VERTEX, "error", "(I)V", {3}, "error(arg #1): Type is not an array"},
        {COMBINE, "combine", "([D[D[F[D)V", {4, 12, 4, 3}, "First Array of GLU_TESS_COMBINE cannot exceed 3 elements !"},
        {COMBINE, "combine", "([D[D[F[D)V", {3, 10, 4, 3}, "Secound Array of GLU_TESS_COMBINE must be a multiple of 4 !"},
        {COMBINE, "combine", "([D[D[F[D)V", {3, 12, 5, 3}, "Third Array of GLU_TESS_COMBINE cannot exceed 4 elements !"},
        {COMBINE, "vertexData", "([D[D)V", {3, 12, 4, 3}, "too few arguments in registered callback function"},
        {COMBINE_DATA, "combineData", "([D[D[F[D[D)V", {4, 12, 4, 3, 2},
         "First Array of GLU_TESS_COMBINE_DATA cannot exceed 3 elements !"},
        {COMBINE_DATA, "combineData", "([D[D[F[D[D)V", {3, 9, 4, 3, 2},
         "Secound Array of GLU_TESS_COMBINE_DATA must be a multiple of 4 !"},
        // The scalar of these kinds cannot go where Java expects an object.
        {BEGIN, "vertex", "([D)V", {3}, "vertex(arg #1): Type is not int or boolean"},
        {EDGE_FLAG, "vertex", "([D)V", {3}, "vertex(arg #1): Type is not int or boolean"},
        {ERROR, "intVertex", "([I)V", {3}, "intVertex(arg #1): Type is not int or boolean"},
        {BEGIN_DATA, "vertexData", "([D[D)V", {3, 2}, "vertexData(arg #1): Type is not int or boolean"},
    };
    for (const Case &c : cases) {
        // A new tessellator per case drops the previous case's entries; TearDown deletes the last
        // one.
        N(gluDeleteTess)(env, nullptr, tess);
        tess = N(gluNewTess)(env, nullptr);
        plain_callbacks();
        // Takes the place of the plain entry of the same kind. A data form is added beside it
        // instead, and libGLU prefers the data form when both are set.
        on(c.which, c.method, c.sig, c.c[0], c.c[1], c.c[2], c.c[3], c.c[4]);
        std::string before = log();
        // Combine callbacks need intersections (without a combine callback
        // they make an error); the others a polygon GLU can tessellate
        // without them.
        bool intersecting = c.which == COMBINE || c.which == COMBINE_DATA || c.which == ERROR;
        capture_start();
        feed(intersecting ? star() : concave_with_hole);
        end();
        auto out = capture_end();
        // Also clears the exception, without which the log could not be read next nor the
        // following case be run.
        EXPECT_EQ(take_exception(env), std::string("java.lang.IllegalArgumentException: ") + c.message);
        EXPECT_EQ(out.first.find("WARNING"), std::string::npos) << out.first;
        EXPECT_EQ(out.second.find("WARNING"), std::string::npos) << out.second;
        // Nothing reaches Java after the first failure: at most the begin.
        std::string after = log().substr(before.size());
        EXPECT_LE(std::count(after.begin(), after.end(), '\n'), 1) << c.message << ": " << after;
    }
}

TEST_F(GluTess, AJavaExceptionStopsTheRestOfTheCall)
{
    plain_callbacks();
    set("throwAfter", "I", 2);
    capture_start();
    feed(concave_with_hole);
    end();
    auto out = capture_end();
    EXPECT_EQ(take_exception(env), "java.lang.IllegalStateException: thrown by the vertex callback");
    EXPECT_EQ(out.first.find("WARNING"), std::string::npos) << out.first;
    EXPECT_EQ(out.second.find("WARNING"), std::string::npos) << out.second;
    // With throwAfter at 2, the third call is counted but throws before it logs, hence three calls
    // and two V lines. GLU goes on with its remaining vertices, but none of them reaches Java.
    EXPECT_EQ(vertex_calls(), 3);
    std::string l = log();
    EXPECT_EQ(std::count(l.begin(), l.end(), 'V'), 2) << l;
    EXPECT_EQ(l.find("E\n"), std::string::npos);
    // The next tessellation runs normally.
    set("throwAfter", "I", -1);
    feed(concave_with_hole);
    end();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_NE(log().find("E\n"), std::string::npos);
}

TEST_F(GluTess, ShortDataIsPaddedNotOverrun)
{
    // Registered for 3 ints per vertex, given 1: the rest reads as zeros.
    on(BEGIN, "begin", "(I)V");
    on(VERTEX, "intVertex", "([I)V", 3);
    N(gluTessBeginPolygon__J_3D)(env, nullptr, tess, nullptr);
    N(gluTessBeginContour)(env, nullptr, tess);
    for (int i = 0; i < 3; i++) {
        // The two bits of i give the corners of a triangle: (0, 0), (1, 0) and (0, 1).
        jdoubleArray loc = doubles({double(i & 1), double(i >> 1), 0});
        jintArray d = env->NewIntArray(1);
        jint v = 40 + i;
        env->SetIntArrayRegion(d, 0, 1, &v);
        N(gluTessVertex__J_3D_3I)(env, nullptr, tess, loc, d);
    }
    N(gluTessEndContour)(env, nullptr, tess);
    end();
    ASSERT_FALSE(env->ExceptionCheck());
    std::string l = log();
    EXPECT_NE(l.find("I 40 0 0\n"), std::string::npos) << l;
    EXPECT_NE(l.find("I 42 0 0\n"), std::string::npos) << l;
}

TEST_F(GluTess, GetTessPropertyWritesTheJavaArray)
{
    // Differs from GLU's initial winding rule, so reading it back proves that the value was set.
    N(gluTessProperty)(env, nullptr, tess, WINDING_RULE, 100132);
    jdoubleArray a = env->NewDoubleArray(1);
    N(gluGetTessProperty)(env, nullptr, tess, WINDING_RULE, a);
    jdouble v;
    env->GetDoubleArrayRegion(a, 0, 1, &v);
    EXPECT_EQ(v, 100132);
    // An unknown property reaches the error callback.
    on(ERROR, "error", "(I)V");
    N(gluGetTessProperty)(env, nullptr, tess, 4711, a);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(log(), "R 100900\n");
}

// Resident memory for the progress line only; no assertion depends on it, and 0 means it could not
// be read. With 4096-byte pages, 1000 pages give 4000 kB.
long rss_kb()
{
    FILE *f = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Live Java heap after a full collection.
long java_heap_used()
{
    JNIEnv *env = test_env();
    jclass sys = env->FindClass("java/lang/System");
    env->CallStaticVoidMethod(sys, env->GetStaticMethodID(sys, "gc", "()V"));
    // The result is not used. The check itself tells -Xcheck:jni that the Java call was followed
    // up; the same holds for those below.
    env->ExceptionCheck();
    jclass rt = env->FindClass("java/lang/Runtime");
    jobject r = env->CallStaticObjectMethod(rt, env->GetStaticMethodID(rt, "getRuntime", "()Ljava/lang/Runtime;"));
    env->ExceptionCheck();
    jlong total = env->CallLongMethod(r, env->GetMethodID(rt, "totalMemory", "()J"));
    env->ExceptionCheck();
    jlong free = env->CallLongMethod(r, env->GetMethodID(rt, "freeMemory", "()J"));
    env->ExceptionCheck();
    env->DeleteLocalRef(r);
    env->DeleteLocalRef(rt);
    env->DeleteLocalRef(sys);
    return static_cast<long>(total - free);
}

TEST_F(GluTess, HundredThousandVerticesThroughJavaMemoryFlat)
{
    on(VERTEX, "countVertex", "([D)V", 3);
    const int n = 100000;
    size_t malloc_after[8] = {0};
    long java_after[8] = {0};
    for (int run = 0; run < 8; run++) {
        capture_start();
        // Releases the run's local references together. The small capacity also matters:
        // -Xcheck:jni warns when local references outgrow it, so one leaked per vertex would show
        // up in the captured text.
        env->PushLocalFrame(16);
        N(gluTessBeginPolygon__J_3D)(env, nullptr, tess, nullptr);
        N(gluTessBeginContour)(env, nullptr, tess);
        // One array is refilled for every vertex, so the result depends on the native copying it
        // during the call.
        jdoubleArray loc = env->NewDoubleArray(3);
        for (int i = 0; i < n; i++) {
            // Evenly spaced points on the unit circle form a convex outline, so no edges cross and
            // no combine callback is needed.
            double a = 2 * M_PI * i / n;
            double v[3] = {cos(a), sin(a), 0};
            env->SetDoubleArrayRegion(loc, 0, 3, v);
            N(gluTessVertex__J_3D_3D)(env, nullptr, tess, loc, loc);
        }
        N(gluTessEndContour)(env, nullptr, tess);
        end();
        env->PopLocalFrame(nullptr);
        auto out = capture_end();
        ASSERT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(out.first.find("WARNING"), std::string::npos) << out.first.substr(0, 500);
        EXPECT_EQ(out.second.find("WARNING"), std::string::npos) << out.second.substr(0, 500);
        // Bytes in blocks currently allocated, so memory that the allocator merely keeps for reuse
        // does not count.
        malloc_after[run] = mallinfo2().uordblks;
        java_after[run] = java_heap_used();
        fprintf(stderr, "run %d: rss %ld kB, malloc %zu B, Java heap %ld B\n", run, rss_kb(), malloc_after[run],
                java_after[run]);
    }
    // At least once per input vertex in each run; GLU may deliver some vertices more often.
    EXPECT_GE(vertex_calls(), 8 * n);
    // The first runs warm up GLU, the JVM and the allocator; after them
    // neither the native heap nor the live Java heap grows (a leak of one
    // block or one local reference per vertex would add megabytes a run).
    EXPECT_LT(static_cast<long>(malloc_after[7]) - static_cast<long>(malloc_after[2]), 512L * 1024) << malloc_after[2] << " -> " << malloc_after[7];
    EXPECT_LT(java_after[7] - java_after[2], 1024 * 1024) << java_after[2] << " -> " << java_after[7];
}

}  // namespace
