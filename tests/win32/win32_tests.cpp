// Native tests of a Windows build of the library, 32- or 64-bit, driven
// through its exported functions (there is no Windows JVM to call the JNI
// natives).  Runs under Wine of the same width on Xvfb with Wine's
// OPENGL32.DLL and GLU32.DLL.
//
//     tavoro_win32_tests.exe LIBRARY.dll [TEST]
//
// Without TEST every test runs in a child process of its own, so each starts
// with the library's process-wide state fresh, as a JVM would load it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "context/context.h"
#include "context/context_attribs.h"
#include "gl/generated/gl46_natives_decl.h"
#include "glu/callbacks.h"
#include "glu/trampolines.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "support/generated/figures.h"
#include "util/gl_checks.h"

namespace {

// ---- a small harness -------------------------------------------------------

HMODULE lib;
// Failed checks in this process. A child process runs one test, and main turns a count above zero
// into exit status 1.
int failures;

// Prints the place and the message on stderr and counts the failure, then returns, so a test goes
// on after a failed CHECK. While a Capture of stream 2 is open the message lands in the captured
// text instead of on the console, but the count still rises.
void fail(const char *file, int line, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    fprintf(stderr, "%s:%d: ", file, line);
    vfprintf(stderr, format, ap);
    fputc('\n', stderr);
    va_end(ap);
    failures++;
}

// The text of the condition is passed as an argument and not as the format, so a percent sign in
// it is printed as it stands.
#define CHECK(cond) ((cond) ? (void)0 : fail(__FILE__, __LINE__, "CHECK(%s)", #cond))
// Evaluates each side once and compares both as long long. Mixed signedness therefore matters: an
// int of -1 stays -1 while an unsigned 0xFFFFFFFF becomes 4294967295, and the two differ.
#define CHECK_EQ(a, b)                                                                                        \
    do {                                                                                                      \
        long long a_ = (long long)(a), b_ = (long long)(b);                                                   \
        if (a_ != b_)                                                                                         \
            fail(__FILE__, __LINE__, "%s == %s: %lld (0x%llx) != %lld (0x%llx)", #a, #b, a_, a_, b_, b_);     \
    } while (0)
// Copies both sides into std::string, so char pointers are compared by content and not by address.
// Neither side may be a null pointer.
#define CHECK_STR(a, b)                                                                                       \
    do {                                                                                                      \
        std::string a_ = (a), b_ = (b);                                                                       \
        if (a_ != b_)                                                                                         \
            fail(__FILE__, __LINE__, "%s == %s:\n--- got ---\n%s\n--- expected ---\n%s", #a, #b, a_.c_str(), \
                 b_.c_str());                                                                                 \
    } while (0)
// Leaves the enclosing function on failure, so it fits only functions returning void. Use it where
// later lines would dereference or index what was checked. Captures and TestWindows in scope are
// still cleaned up by their destructors, but raw contexts, DCs and bitmaps are not.
#define REQUIRE(cond)                                                                                         \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            fail(__FILE__, __LINE__, "REQUIRE(%s)", #cond);                                                   \
            return;                                                                                           \
        }                                                                                                     \
    } while (0)

// An exported function of the library, typed as its header declares it.
template <typename F>
F exported(const char *name)
{
    // Looks the name up on each use. A missing export ends the process with status 2, which the
    // parent counts as a failed test. The same lookup serves exported variables: for those the
    // result is the variable's address, so F has to be a pointer to the variable's type.
    FARPROC p = GetProcAddress(lib, name);
    if (!p) {
        fprintf(stderr, "export %s not found\n", name);
        exit(2);
    }
    return reinterpret_cast<F>(reinterpret_cast<void *>(p));
}
// The name stands only inside decltype and as text, so its type comes from the library's header
// while the program needs no link-time reference to the function.
#define FN(name) exported<decltype(&name)>(#name)
// The dispatch entry of a GL, GLU or WGL function, read at the call.
#define GL(name) (*exported<decltype(&disp__##name)>("disp__" #name))

// Output of the library (and ours) on one standard stream, through a file:
// the library and this program share msvcrt's streams.
struct Capture {
    // fd is 1 for standard output or 2 for standard error. saved holds a duplicate of the stream's
    // original target, and -1 there means that nothing is being captured.
    int fd, saved = -1, file = -1;
    char path[MAX_PATH];
    explicit Capture(int which) : fd(which)
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "tvo", 0, path);
        // Text already buffered belongs to the old target. Without this flush it would be written
        // after the switch and show up in the capture.
        fflush(fd == 1 ? stdout : stderr);
        // Binary mode lets _read return the bytes as they lie in the file, so their number agrees
        // with the size that _lseek reports.
        file = _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
        saved = _dup(fd);
        _dup2(file, fd);
    }
    // Stops the capture and returns what was written. The first call does the work and sets saved
    // to -1; later calls, the destructor's included, just return the kept text. Tests call it
    // before comparing, so that the stream is back in place when a failure is printed.
    std::string end()
    {
        if (saved < 0)
            return text;
        // Output still in the stream's buffer has to reach the file before the descriptor is
        // pointed back, or it would go to the original target and be missing from the text.
        fflush(fd == 1 ? stdout : stderr);
        _dup2(saved, fd);
        _close(saved);
        saved = -1;
        long size = _lseek(file, 0, SEEK_END);
        _lseek(file, 0, SEEK_SET);
        text.resize(size > 0 ? size : 0);
        if (size > 0)
            text.resize(_read(file, &text[0], size));
        _close(file);
        DeleteFileA(path);
        return text;
    }
    // Restores the stream and deletes the temporary file when a REQUIRE leaves the test early.
    ~Capture() { end(); }
    std::string text;
};

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" occurs twice in "aaa".
int count_of(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// Splits at newlines and drops them. Blank lines are kept as empty strings, and a last piece
// without a newline counts as a line: "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a".
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}

// The dispatch table order, from the catalogue copied next to this program.
struct TableOrder {
    std::vector<std::string> gl_glu, wgl;
    std::set<std::string> gl_1_1;  // the rows of GL 1.0 and 1.1, which OPENGL32.DLL exports
};

TableOrder table_order()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char *slash = strrchr(path, '\\');
    strcpy(slash ? slash + 1 : path, "functions.cat");
    TableOrder t;
    FILE *f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "cannot read %s\n", path);
        exit(2);
    }
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        char *bar = strchr(line, '|');
        if (!bar)
            continue;
        std::string table(line, bar), name(bar + 1, strchr(bar + 1, '|'));
        if (table == "wgl") {
            if (name != "wglGetProcAddress")
                t.wgl.push_back(name);
        } else {
            t.gl_glu.push_back(name);
            const char *provider = strrchr(line, '|') + 1;
            if (table == "gl" && (!strncmp(provider, "GL_VERSION_1_0", 14) || !strncmp(provider, "GL_VERSION_1_1", 14)))
                t.gl_1_1.insert(name);
        }
    }
    fclose(f);
    return t;
}

// ---- windows, device contexts and pixels -------------------------------------

HWND make_window(int width, int height)
{
    // A window class can be registered once per process under a given name, so later windows reuse
    // it. If registration fails, the next call tries again.
    static bool registered;
    HINSTANCE self = GetModuleHandleA(nullptr);
    if (!registered) {
        WNDCLASSA wc = {};
        // Gives each window a private device context that keeps its state, so the pixel format and
        // the GL context stay with one DC for the window's life.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = self;
        wc.lpszClassName = "TavoroTestWindow";
        registered = RegisterClassA(&wc) != 0;
    }
    RECT r = {0, 0, width, height};
    // Grows the rectangle so that the client area, not the outer frame, has the requested size.
    // The left and top edges can become negative, which is why the size passed on is a difference.
    // Without this the client area would be smaller than the surface the tests paint, and pixels
    // near its edge could not be relied on.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    // The two clip styles are what Windows asks of a window that OpenGL draws into.
    HWND w = CreateWindowA("TavoroTestWindow", "tavoro test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, self, nullptr);
    if (w) {
        ShowWindow(w, SW_SHOWNORMAL);
        UpdateWindow(w);
        MSG m;
        // Handles the messages queued by showing the window before a test starts to draw. It takes
        // what is pending and does not wait for more.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }
    return w;
}

// A request with 8 bits per colour channel and everything unnamed zero. The -1 in nativeVisualID
// stands for no stored format; test_stored_pixel_format puts a real format number there instead.
GLCapabilities caps(int double_buffered, int depth)
{
    GLCapabilities c = {};
    c.buffer = double_buffered;
    c.color = 1;
    c.depthBits = depth;
    c.redBits = c.greenBits = c.blueBits = 8;
    c.gl_supported = 1;
    c.nativeVisualID = -1;
    return c;
}

// Does a forced fill. The result is also true when the call returns 0 but glClear is already in
// the table, since fetch_GL_FUNCS can return 0 for a table filled earlier.
bool load_and_fill(int verbose = 0)
{
    return FN(fetch_GL_FUNCS)("OPENGL32.DLL", "GLU32.DLL", 1, 0, verbose) != 0 || GL(glClear) != nullptr;
}

#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_SCISSOR_TEST 0x0C11
#define GL_RGBA 0x1908
#define GL_UNSIGNED_BYTE 0x1401
#define GL_BACK 0x0405
#define GL_FRONT 0x0404
#define GL_INVALID_ENUM 0x0500
#define GL_TRIANGLES 0x0004
#define GL_PACK_ALIGNMENT 0x0D05

// Clears the whole surface blue, then its lower-left quarter red, through the
// library's dispatch entries.
void paint_quarters(int width, int height)
{
    // glClear obeys the scissor rectangle but not the viewport, so the scissor test is what
    // confines the red. On a 64 by 48 surface the red covers x 0 to 31 and y 0 to 23, counted from
    // the lower left: (31,23) is the last red pixel and (32,24) is blue.
    GL(glViewport)(0, 0, width, height);
    GL(glDisable)(GL_SCISSOR_TEST);
    GL(glClearColor)(0.0f, 0.0f, 1.0f, 1.0f);
    GL(glClear)(GL_COLOR_BUFFER_BIT);
    GL(glEnable)(GL_SCISSOR_TEST);
    GL(glScissor)(0, 0, width / 2, height / 2);
    GL(glClearColor)(1.0f, 0.0f, 0.0f, 1.0f);
    GL(glClear)(GL_COLOR_BUFFER_BIT);
    GL(glDisable)(GL_SCISSOR_TEST);
    // Waits until the drawing is complete, because test_offscreen_context goes on to read the
    // bitmap's memory directly and not just through GL.
    GL(glFinish)();
}

// One RGBA pixel read back through GL.
unsigned read_rgba(int x, int y)
{
    unsigned char p[4] = {};
    GL(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    GL(glReadPixels)(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Red goes into the top byte and alpha into the lowest, whatever the machine's byte order.
    // Opaque red, bytes 255, 0, 0, 255, gives 0xFF0000FF, and opaque blue gives 0x0000FFFF.
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
}
const unsigned RED = 0xFF0000FF, BLUE = 0x0000FFFF;

// Leaves this thread without a current context and then deletes rc. Tests call it while the window
// or memory DC still exists and dispose of that afterwards.
void release_context(HGLRC rc)
{
    GL(wglMakeCurrent)(nullptr, nullptr);
    GL(wglDeleteContext)(rc);
}

// A shown test window and its device context, released at the end of the scope.
struct TestWindow {
    // Declared before dc because members are initialised in declaration order and dc is obtained
    // from w. If the window cannot be made both are null, which tests catch with REQUIRE(win.w).
    HWND w;
    HDC dc;
    TestWindow(int width, int height) : w(make_window(width, height)), dc(w ? GetDC(w) : nullptr) {}
    ~TestWindow()
    {
        if (w) {
            ReleaseDC(w, dc);
            DestroyWindow(w);
        }
    }
};

// A double-buffered window context made current on dc, quietly.
HGLRC window_context(HDC &dc)
{
    GLCapabilities c = caps(1, 16);
    HBITMAP bitmap = nullptr;
    // No context to share with, not offscreen, size unused and verbose off. The bitmap can be a
    // local because a window context leaves it null, as test_window_context checks. The result is
    // null on failure.
    return FN(get_GC)(&dc, &c, nullptr, 0, 0, 0, &bitmap, 0);
}

// ---- loader and table fills -----------------------------------------------

void test_library_entry()
{
    // 0x00010002 is JNI_VERSION_1_2, the version the library asks of the VM.
    CHECK_EQ(FN(JNI_OnLoad)(nullptr, nullptr), 0x00010002);
    // The two library names are exported as character arrays, so the export's address is already
    // the text. The GLTOOL names below are exported pointer variables and need one more
    // dereference.
    CHECK_STR(exported<char *>("libGLName"), "OPENGL32.DLL");
    CHECK_STR(exported<char *>("libGLUName"), "GLU32.DLL");
    CHECK_STR(*exported<const char **>("GLTOOL_USE_GLLIB"), "GLTOOL_USE_GLLIB");
    CHECK_STR(*exported<const char **>("GLTOOL_USE_GLULIB"), "GLTOOL_USE_GLULIB");
    // Nothing is loaded and nothing filled before the first fetch.
    CHECK(GetModuleHandleA("OPENGL32.DLL") == nullptr);
    CHECK(GetModuleHandleA("GLU32.DLL") == nullptr);
    // The export itself exists, or the lookup would have ended the process; it is the pointer
    // stored in it that is still null.
    CHECK(GL(glClear) == nullptr);
    CHECK(GL(wglGetProcAddress) == nullptr);
}

void test_load_library()
{
    auto load = FN(loadGLLibrary);
    {
        Capture out(1);
        CHECK_EQ(load("OPENGL32.DLL", "GLU32.DLL", 1), 1);
        CHECK_STR(out.end(), "GLINFO: loaded OpenGL library OPENGL32.DLL!\nGLINFO: loaded GLU    library GLU32.DLL!\n");
    }
    // GetModuleHandleA takes no reference, so asking does not keep a DLL loaded and the null after
    // unloadGLLibrary below means that the module is really gone.
    CHECK(GetModuleHandleA("OPENGL32.DLL") != nullptr);
    CHECK(GetModuleHandleA("GLU32.DLL") != nullptr);
    {
        Capture out(1);
        CHECK_EQ(load("NOSUCH.DLL", "NOSUCH.DLL", 1), 1);  // already loaded: no lookup, no output
        CHECK_STR(out.end(), "");
    }
    CHECK_EQ(FN(unloadGLLibrary)(), 1);
    CHECK(GetModuleHandleA("GLU32.DLL") == nullptr);
}

void test_load_failures()
{
    auto load = FN(loadGLLibrary);
    {
        // Reported even when not verbose, on standard output.
        Capture out(1);
        CHECK_EQ(load("NOSUCHGL.DLL", "GLU32.DLL", 0), 0);
        CHECK_STR(out.end(), "GLERROR: cannot access OpenGL library NOSUCHGL.DLL\n");
    }
    // 77 is none of the lookup methods 1 to 3, so it shows whether a lookup wrote to the variable.
    int method = 77;
    {
        // GL loads, GLU does not: 0 each time and GLU tried again each time;
        // lookups meanwhile go on in the GL library alone.
        Capture out(1);
        CHECK_EQ(load("OPENGL32.DLL", "NOSUCHGLU.DLL", 0), 0);
        CHECK_EQ(load("OPENGL32.DLL", "NOSUCHGLU.DLL", 0), 0);
        CHECK(FN(getGLProcAddressHelper)("OPENGL32.DLL", "NOSUCHGLU.DLL", "gluNewQuadric", &method, 0) == nullptr);
        CHECK(FN(getGLProcAddressHelper)("OPENGL32.DLL", "NOSUCHGLU.DLL", "glClear", nullptr, 0) != nullptr);
        CHECK_STR(out.end(), "GLERROR: cannot access GLU library NOSUCHGLU.DLL\n"
                             "GLERROR: cannot access GLU library NOSUCHGLU.DLL\n");
    }
    // gluNewQuadric was not found, yet its method is 3: the helper reports the last place it tried
    // even when it returns null. So the method alone does not tell that a function was found.
    CHECK_EQ(method, 3);
    // Then both load.
    CHECK_EQ(load("OPENGL32.DLL", "GLU32.DLL", 0), 1);
    // The libraries have to be unloaded first. While they are loaded the names passed in are
    // ignored, as test_load_library shows, and the lookup below would succeed in spite of
    // NOSUCHGL.DLL.
    FN(unloadGLLibrary)();
    // A lookup that cannot load the libraries leaves the method alone.
    Capture out(1);
    method = 77;
    CHECK(FN(getGLProcAddressHelper)("NOSUCHGL.DLL", "GLU32.DLL", "glClear", &method, 0) == nullptr);
    CHECK_EQ(method, 77);
    out.end();
}

void test_environment_override()
{
    // The names passed to loadGLLibrary cannot be loaded, so a result of 1 proves that the
    // variables win over the arguments. The lower-case spelling then shows up in the messages. The
    // variables stay set, which does no harm while each test has a process of its own.
    _putenv("GLTOOL_USE_GLLIB=opengl32.dll");
    _putenv("GLTOOL_USE_GLULIB=glu32.dll");
    Capture out(1);
    CHECK_EQ(FN(loadGLLibrary)("NOSUCHGL.DLL", "NOSUCHGLU.DLL", 1), 1);
    CHECK_STR(out.end(), "GLTOOL: using env's GLTOOL_USE_GLLIB = opengl32.dll\n"
                         "GLTOOL: using env's GLTOOL_USE_GLULIB = glu32.dll\n"
                         "GLINFO: loaded OpenGL library opengl32.dll!\n"
                         "GLINFO: loaded GLU    library glu32.dll!\n");
}

void test_lookup_methods()
{
    auto lookup = FN(getGLProcAddressHelper);
    // Loaded here as well, so that the expected addresses come straight from Windows and not from
    // the code under test.
    HMODULE gl = LoadLibraryA("OPENGL32.DLL"), glu = LoadLibraryA("GLU32.DLL");
    struct Case {
        const char *name;
        void *expected;
        // 1 means found through wglGetProcAddress, 2 among the GL library's exports and 3 in the
        // GLU library, which is tried last. A name found nowhere therefore also ends with 3 and a
        // null address.
        int method;
        const char *line;
    } cases[] = {
        // Core GL 1.1 is not offered by wglGetProcAddress: the GL library's exports.
        {"glClear", (void *)GetProcAddress(gl, "glClear"), 2, "GLINFO: glClear (2): loaded !\n"},
        {"wglMakeCurrent", (void *)GetProcAddress(gl, "wglMakeCurrent"), 2, "GLINFO: wglMakeCurrent (2): loaded !\n"},
        {"gluNewQuadric", (void *)GetProcAddress(glu, "gluNewQuadric"), 3, "GLINFO: gluNewQuadric (3): loaded !\n"},
        // Without a current context the driver offers no extension.
        {"glActiveTextureARB", nullptr, 3, "GLINFO: glActiveTextureARB (3): not implemented !\n"},
        {"glNoSuchFunction", nullptr, 3, "GLINFO: glNoSuchFunction (3): not implemented !\n"},
    };
    bool first = true;
    for (const Case &c : cases) {
        int method = 0;
        Capture out(1);
        void *p = lookup("OPENGL32.DLL", "GLU32.DLL", c.name, &method, 1);
        std::string text = out.end();
        std::string expected = c.line;
        // The first lookup also loads both libraries and finds wglGetProcAddress, so three more
        // lines precede its own. Whichever case comes first in the array gets them.
        if (first)
            expected = "GLINFO: loaded OpenGL library OPENGL32.DLL!\nGLINFO: loaded GLU    library GLU32.DLL!\n"
                       "GLINFO: found wglGetProcAddress in OPENGL32.DLL\n" + expected;
        first = false;
        CHECK(p == c.expected);
        CHECK_EQ(method, c.method);
        CHECK_STR(text, expected);
    }
    CHECK(GL(wglGetProcAddress) == (void *)GetProcAddress(gl, "wglGetProcAddress"));
    // A lookup with no method pointer still finds the address.
    CHECK(lookup("OPENGL32.DLL", "GLU32.DLL", "glEnd", nullptr, 0) == (void *)GetProcAddress(gl, "glEnd"));
}

void test_forced_fill_lines()
{
    TableOrder order = table_order();
    CHECK_EQ(order.gl_glu.size(), size_t(figure_gl_glu_slots));
    CHECK_EQ(order.wgl.size(), size_t(figure_wgl_slots));
    Capture out(1);
    FN(fetch_GL_FUNCS)("OPENGL32.DLL", "GLU32.DLL", 1, 0, 1);
    std::vector<std::string> lines = lines_of(out.end());
    // Two announce lines, the one-time wglGetProcAddress line, one line per
    // entry; the WGL fill finds the libraries loaded and announces nothing.
    CHECK_EQ(lines.size(), 2 + 1 + size_t(figure_gl_glu_slots) + figure_wgl_slots);
    REQUIRE(lines.size() >= 3);
    CHECK_STR(lines[0], "GLINFO: loaded OpenGL library OPENGL32.DLL!");
    CHECK_STR(lines[1], "GLINFO: loaded GLU    library GLU32.DLL!");
    CHECK_STR(lines[2], "GLINFO: found wglGetProcAddress in OPENGL32.DLL");
    std::vector<std::string> names = order.gl_glu;
    names.insert(names.end(), order.wgl.begin(), order.wgl.end());
    size_t at = 3, loaded = 0, loaded_1_1 = 0;
    for (const std::string &name : names) {
        if (at >= lines.size())
            break;
        const std::string &l = lines[at++];
        bool ok = l == "GLINFO: " + name + " (2): loaded !" || l == "GLINFO: " + name + " (3): loaded !" ||
                  l == "GLINFO: " + name + " (1): loaded !" || l == "GLINFO: " + name + " (3): not implemented !";
        if (!ok) {
            fail(__FILE__, __LINE__, "line %u for %s: %s", (unsigned)at - 1, name.c_str(), l.c_str());
            return;
        }
        loaded += l.find("loaded !") != std::string::npos;
        loaded_1_1 += order.gl_1_1.count(name) && l.find("loaded !") != std::string::npos;
    }
    // Every function of GL 1.1, and beyond them Wine's GLU32 exports and the
    // WGL functions of OPENGL32.DLL (more than 50 of those).
    CHECK_EQ(loaded_1_1, order.gl_1_1.size());
    CHECK(loaded > order.gl_1_1.size() + 50);
    CHECK(GL(glClear) != nullptr);
    CHECK(GL(gluNewQuadric) != nullptr);
    CHECK(GL(wglCreateContext) != nullptr);
    CHECK(GL(wglAllocateMemoryNV) == nullptr);
}

void test_plain_fill_once()
{
    Capture out(1);
    CHECK_EQ(FN(fetch_GL_FUNCS)("OPENGL32.DLL", "GLU32.DLL", 0, 0, 0), 1);
    std::string first = out.end();
    CHECK(GL(glClear) != nullptr);
    void *before = (void *)GL(glClear);
    Capture again(1);
    // The table is already filled, so this call returns 0 before it touches the libraries: the
    // name that cannot be loaded raises no error, and nothing is printed although verbose is on.
    CHECK_EQ(FN(fetch_GL_FUNCS)("NOSUCH.DLL", "GLU32.DLL", 0, 0, 1), 0);
    CHECK_STR(again.end(), "");
    CHECK((void *)GL(glClear) == before);
}

// Extensions exist only with a current context: a refill after make-current
// finds them through wglGetProcAddress (method 1), without loading again.
void test_refill_with_context()
{
    REQUIRE(load_and_fill());
    CHECK(GL(glActiveTextureARB) == nullptr);
    TestWindow win(64, 48);
    REQUIRE(win.w);
    HGLRC rc = window_context(win.dc);
    REQUIRE(rc);
    Capture out(1);
    // Here the fourth argument is 1. With 0 in both places, as in test_plain_fill_once, a filled
    // table would be left alone and glActiveTextureARB would stay null.
    FN(fetch_GL_FUNCS)("OPENGL32.DLL", "GLU32.DLL", 0, 1, 1);
    std::string text = out.end();
    CHECK_EQ(count_of(text, "GLINFO: loaded OpenGL"), 0);
    CHECK_EQ(count_of(text, "GLINFO: glActiveTextureARB (1): loaded !\n"), 1);
    CHECK_EQ(count_of(text, "GLINFO: glClear (2): loaded !\n"), 1);
    CHECK(GL(glActiveTextureARB) != nullptr);
    int method = 0;
    // A single lookup finds extensions the same way now, while test_lookup_methods gets null and
    // method 3 for one without a context.
    CHECK(FN(getGLProcAddressHelper)("OPENGL32.DLL", "GLU32.DLL", "glMultiTexCoord2fARB", &method, 0) != nullptr);
    CHECK_EQ(method, 1);
    release_context(rc);
}

// The registry's later commands: GL46's natives call them through the second
// table, which a refill with a current context fills from wglGetProcAddress
// (OPENGL32.DLL exports GL 1.1 only).
void test_later_commands()
{
    REQUIRE(load_and_fill());
    TestWindow win(64, 48);
    REQUIRE(win.w);
    HGLRC rc = window_context(win.dc);
    REQUIRE(rc);
    FN(fetch_GL_FUNCS)("OPENGL32.DLL", "GLU32.DLL", 0, 1, 0);
    auto blend = FN(Java_tavoro_GL46_glBlendEquationSeparate);
    const GLenum kSubtract = 0x800A, kReverseSubtract = 0x800B, kRgb = 0x8009, kAlpha = 0x883D;
    blend(nullptr, nullptr, kSubtract, kReverseSubtract);
    GLint rgb = 0, alpha = 0;
    GL(glGetIntegerv)(kRgb, &rgb);
    GL(glGetIntegerv)(kAlpha, &alpha);
    CHECK_EQ(rgb, GLint(kSubtract));
    CHECK_EQ(alpha, GLint(kReverseSubtract));
    // GL46's name of a catalogue native is that native.
    FARPROC own = GetProcAddress(lib, "Java_tavoro_GLFuncZekJNI_glClear");
    if (!own)
        own = GetProcAddress(lib, "Java_tavoro_GLFuncZekJNInf_glClear");
    CHECK(own && GetProcAddress(lib, "Java_tavoro_GL46_glClear") == own);
    release_context(rc);
}

// ---- pixel formats and contexts -----------------------------------------------

void test_requested_descriptor()
{
    HDC screen = GetWindowDC(nullptr);
    auto build = FN(setPixelFormatByGLCapabilities);
    struct Case {
        int buffer, stereo, offscreen, accum[4];
        // Sums of the wingdi.h flags. 0x80001025 is stereo-don't-care 0x80000000,
        // generic-accelerated 0x1000, OpenGL 0x20, draw-to-window 4 and double-buffer 1. Asking
        // for stereo drops the don't-care bit and adds 2, giving 0x1027; an offscreen request has
        // draw-to-bitmap 8 in place of 4, giving 0x80001029.
        DWORD flags;
        // The expected total of the accumulation channels: 16 + 16 + 16 + 0 = 48. In the last case
        // 128 + 128 = 256 does not fit the one-byte cAccumBits, so the total is expected as 0 and
        // the red channel's bits are expected as 0 with it.
        int accum_bits;
    } cases[] = {
        {1, 0, 0, {0, 0, 0, 0}, 0x80001025, 0}, {0, 0, 0, {0, 0, 0, 0}, 0x80001024, 0},
        {1, 1, 0, {0, 0, 0, 0}, 0x1027, 0},     {1, 0, 1, {0, 0, 0, 0}, 0x80001029, 0},
        {0, 1, 1, {0, 0, 0, 0}, 0x102A, 0},     {1, 0, 0, {16, 16, 16, 0}, 0x80001025, 48},
        {1, 0, 0, {128, 128, 0, 0}, 0x80001025, 0},
    };
    for (const Case &k : cases) {
        GLCapabilities c = caps(k.buffer, 16);
        c.stereo = k.stereo;
        // Differs from the 8 bits that caps sets, while the expected cColorBits stays the screen's
        // depth: the colour depth comes from the device and not from the request.
        c.redBits = 5;
        c.accumRedBits = k.accum[0], c.accumGreenBits = k.accum[1], c.accumBlueBits = k.accum[2];
        c.accumAlphaBits = k.accum[3];
        PIXELFORMATDESCRIPTOR pfd = {};
        build(&pfd, &c, k.offscreen, screen);
        CHECK_EQ(pfd.nSize, 40);
        CHECK_EQ(pfd.dwFlags, k.flags);
        CHECK_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
        CHECK_EQ(pfd.cColorBits, GetDeviceCaps(screen, BITSPIXEL));
        CHECK_EQ(pfd.cDepthBits, 16);
        CHECK_EQ(pfd.cAccumBits, k.accum_bits);
        CHECK_EQ(pfd.cAccumRedBits, k.accum_bits ? k.accum[0] : 0);
    }
    ReleaseDC(nullptr, screen);
}

void test_window_context()
{
    REQUIRE(load_and_fill());
    TestWindow win(64, 48);
    REQUIRE(win.w);
    // dc refers to the window's own handle, which get_GC may replace through the pointer it is
    // given. given keeps the old value to show that a window's DC is left as it was.
    HDC &dc = win.dc, given = dc;
    GLCapabilities c = caps(1, 16);
    HBITMAP bitmap = nullptr;
    Capture out(1), err(2);
    HGLRC rc = FN(get_GC)(&dc, &c, nullptr, 0, 0, 0, &bitmap, 1);
    // Both captures end before the checks, so that failures are printed on the real stderr.
    std::string text = out.end(), dump = err.end();
    CHECK_EQ(count_of(dump, "\n\nPIXELFORMAT OF GL-Context SETTINGS:\n"), 1);
    CHECK_EQ(count_of(dump, "\tPFD_DRAW_TO_WINDOW\n "), 2);  // requested, then set
    REQUIRE(rc);
    CHECK(dc == given);
    CHECK(bitmap == nullptr);
    CHECK(GL(wglGetCurrentContext)() == rc);
    CHECK(GL(wglGetCurrentDC)() == dc);
    // The record now describes the format set on the window.
    int format = GetPixelFormat(dc);
    CHECK(format > 0);
    // get_GC writes back into the record: the -1 from caps has become the number of the format in
    // use, and the fields compared below hold what that format offers, which may be more than was
    // asked for.
    CHECK_EQ(c.nativeVisualID, format);
    PIXELFORMATDESCRIPTOR pfd = {};
    DescribePixelFormat(dc, format, sizeof pfd, &pfd);
    CHECK(pfd.dwFlags & PFD_DRAW_TO_WINDOW);
    CHECK(pfd.dwFlags & PFD_SUPPORT_OPENGL);
    CHECK_EQ(c.buffer, 1);
    CHECK(pfd.dwFlags & PFD_DOUBLEBUFFER);
    CHECK(pfd.cDepthBits >= 16);
    CHECK_EQ(c.depthBits, pfd.cDepthBits);
    CHECK_EQ(c.redBits, pfd.cRedBits);
    char line[64];
    snprintf(line, sizeof line, "HGLRC (glContext) created: %p\n", (void *)rc);
    CHECK_EQ(count_of(text, line), 1);
    // The expected text holds on a 32-bit screen.
    CHECK_EQ(count_of(text, "GLINFO: fetched 32bpp from Device\n"), 1);
    // Rendering lands in the back buffer of the window.
    GL(glDrawBuffer)(GL_BACK);
    // Drawing and reading must name the same buffer for the pixels to be found again.
    GL(glReadBuffer)(GL_BACK);
    paint_quarters(64, 48);
    CHECK_EQ(read_rgba(5, 5), RED);
    CHECK_EQ(read_rgba(60, 40), BLUE);
    CHECK_EQ(read_rgba(31, 23), RED);
    CHECK_EQ(read_rgba(32, 24), BLUE);
    // Comes after the reads, because the content of the back buffer is undefined once it has been
    // swapped.
    CHECK(SwapBuffers(dc));
    // No palette for a true-colour format; the DC keeps its own.
    HGDIOBJ palette = GetCurrentObject(dc, OBJ_PAL);
    CHECK(FN(GetOpenGLPalette)(dc) == nullptr);
    CHECK(FN(setupPalette)(dc) == nullptr);
    CHECK(GetCurrentObject(dc, OBJ_PAL) == palette);
    release_context(rc);
}

void test_stored_pixel_format()
{
    REQUIRE(load_and_fill());
    TestWindow win(32, 32);
    REQUIRE(win.w);
    HDC &dc = win.dc;
    // The first double-buffered RGBA window format with a depth buffer.
    int chosen = 0, n = DescribePixelFormat(dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    for (int i = 1; i <= n && !chosen; i++) {
        PIXELFORMATDESCRIPTOR p;
        DescribePixelFormat(dc, i, sizeof p, &p);
        DWORD need = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        // Number 1 is passed over, so code that simply set the first format would fail the checks
        // below.
        if ((p.dwFlags & need) == need && p.iPixelType == PFD_TYPE_RGBA && p.cDepthBits > 0 && i > 1)
            chosen = i;
    }
    REQUIRE(chosen);
    // Asks for a single buffer and no depth, the opposite of the chosen format, so that buffer
    // becoming 1 can only come from the format itself.
    GLCapabilities c = caps(0, 0);
    c.nativeVisualID = chosen;
    Capture out(1), err(2);
    // A window's pixel format can be set only once, so this needs a new window on which no context
    // has been made.
    FN(SetDCPixelFormat)(dc, nullptr, &c, 0, 1);
    out.end();
    std::string text = err.end();
    CHECK_EQ(GetPixelFormat(dc), chosen);
    CHECK_EQ(c.nativeVisualID, chosen);
    CHECK_EQ(c.buffer, 1);  // from the format, not from the request
    char line[80];
    snprintf(line, sizeof line, "\n\nUSER found stored PIXELFORMAT number: %d\n", chosen);
    CHECK_EQ(count_of(text, line), 1);
}

void test_offscreen_context()
{
    REQUIRE(load_and_fill());
    // Starts null: for an offscreen context get_GC supplies both the memory DC and the bitmap, and
    // the caller disposes of them.
    HDC dc = nullptr;
    GLCapabilities c = caps(0, 16);
    HBITMAP bitmap = nullptr;
    HGLRC rc = FN(get_GC)(&dc, &c, nullptr, 1, 64, 48, &bitmap, 0);
    REQUIRE(rc);
    REQUIRE(bitmap);
    CHECK(dc != nullptr);
    CHECK_EQ(GetObjectType(dc), OBJ_MEMDC);
    CHECK(GetCurrentObject(dc, OBJ_BITMAP) == bitmap);
    CHECK(GL(wglGetCurrentContext)() == rc);
    PIXELFORMATDESCRIPTOR pfd = {};
    DescribePixelFormat(dc, GetPixelFormat(dc), sizeof pfd, &pfd);
    CHECK(pfd.dwFlags & PFD_DRAW_TO_BITMAP);
    CHECK_EQ(c.nativeVisualID, GetPixelFormat(dc));
    CHECK_EQ(c.buffer, 0);
    DIBSECTION ds = {};
    // GetObjectA fills a whole DIBSECTION only for a bitmap that is a DIB section; for a plain
    // bitmap it returns a smaller size and there would be no pixel memory to look at.
    REQUIRE(GetObjectA(bitmap, sizeof ds, &ds) == sizeof ds);
    CHECK_EQ(ds.dsBmih.biWidth, 64);
    CHECK_EQ(ds.dsBmih.biHeight, 48);
    CHECK_EQ(ds.dsBmih.biBitCount, 32);
    REQUIRE(ds.dsBm.bmBits);

    paint_quarters(64, 48);
    CHECK_EQ(read_rgba(5, 5), RED);
    CHECK_EQ(read_rgba(60, 40), BLUE);
    // The DIB is bottom-up: its first row is GL's row 0.  The format's
    // shifts say where each channel lies in a 32-bit pixel.
    const unsigned *bits = static_cast<const unsigned *>(ds.dsBm.bmBits);
    // Brings a channel down to the low byte. With a shift of 16, 0x00FF0000 gives 255.
    auto channel = [&](unsigned px, int shift) { return (px >> shift) & 0xFF; };
    // Two points inside the red quarter, two in the opposite one and one in each of the others. A
    // picture upside down would turn (5,40) red, and a mirrored one (40,5).
    struct Probe {
        int x, y;
        unsigned r, b;
    } probes[] = {{0, 0, 255, 0}, {31, 23, 255, 0}, {32, 24, 0, 255}, {63, 47, 0, 255}, {40, 5, 0, 255},
                  {5, 40, 0, 255}};
    for (const Probe &p : probes) {
        // 32-bit rows need no padding, so a row is exactly 64 values: pixel (31,23) is at 23 * 64
        // + 31 = 1503.
        unsigned px = bits[p.y * 64 + p.x];
        if (channel(px, pfd.cRedShift) != p.r || channel(px, pfd.cBlueShift) != p.b ||
            channel(px, pfd.cGreenShift) != 0)
            fail(__FILE__, __LINE__, "DIB pixel (%d,%d) = 0x%08x", p.x, p.y, px);
    }
    // The order matters: the context draws into the DC, and a bitmap cannot be deleted while it is
    // selected into a DC. So the context goes first, then the DC, then the bitmap.
    release_context(rc);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

void test_compatible_dib_headers()
{
    struct Case {
        int width, height;
    } cases[] = {{100, 50}, {3, 1}, {64, 48}};
    HDC screen = GetWindowDC(nullptr);
    int depth = GetDeviceCaps(screen, BITSPIXEL);
    for (const Case &k : cases) {
        // The handle goes in as the reference DC and comes back as a new memory DC. The copy keeps
        // screen intact for the next case and for its release at the end.
        HDC dc = screen;
        HBITMAP bitmap = nullptr;
        FN(CreateCompatibleDIBDC)(&dc, &bitmap, k.width, k.height);
        REQUIRE(bitmap);
        CHECK(dc != screen);
        CHECK_EQ(GetObjectType(dc), OBJ_MEMDC);
        CHECK(GetCurrentObject(dc, OBJ_BITMAP) == bitmap);
        DIBSECTION ds = {};
        REQUIRE(GetObjectA(bitmap, sizeof ds, &ds) == sizeof ds);
        CHECK_EQ(ds.dsBmih.biSize, 40);
        CHECK_EQ(ds.dsBmih.biWidth, k.width);
        CHECK_EQ(ds.dsBmih.biHeight, k.height);
        CHECK_EQ(ds.dsBmih.biPlanes, 1);
        CHECK_EQ(ds.dsBmih.biBitCount, depth);
        CHECK_EQ(ds.dsBmih.biCompression, BI_RGB);
        // The image size in bytes: at 32 bits per pixel, 100 by 50 gives 32 * 100 * 50 / 8 =
        // 20000, and 3 by 1 gives 12.
        CHECK_EQ(ds.dsBmih.biSizeImage, (DWORD)(depth * k.width * k.height / 8));
        CHECK_EQ(ds.dsBmih.biClrUsed, 0);
        CHECK(ds.dsBm.bmBits != nullptr);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The reference DC is neither released nor deleted.
    CHECK_EQ(GetDeviceCaps(screen, BITSPIXEL), depth);
    ReleaseDC(nullptr, screen);
}

void test_window_context_without_dc()
{
    REQUIRE(load_and_fill());
    HDC dc = nullptr;
    GLCapabilities c = caps(1, 16);
    HBITMAP bitmap = nullptr;
    Capture err(2);
    // Not offscreen and no DC given, so there is nothing to draw on. The error is printed although
    // verbose is off, and no context is left current.
    CHECK(FN(get_GC)(&dc, &c, nullptr, 0, 0, 0, &bitmap, 0) == nullptr);
    CHECK_STR(err.end(), "GLERROR: get_GC: Error, HDC is zero\n");
    CHECK(GL(wglGetCurrentContext)() == nullptr);
}

void test_shared_lists()
{
    REQUIRE(load_and_fill());
    TestWindow win(32, 32);
    REQUIRE(win.w);
    HDC &dc = win.dc;
    GLCapabilities c = caps(1, 16);
    HBITMAP bitmap = nullptr;
    HGLRC first = FN(get_GC)(&dc, &c, nullptr, 0, 0, 0, &bitmap, 0);
    REQUIRE(first);
    GLuint list = GL(glGenLists)(1);
    // An empty list is enough, since glIsList asks only whether the name belongs to a list.
    GL(glNewList)(list, 0x1300 /* GL_COMPILE */);
    GL(glEndList)();
    Capture err(2);
    // The window's format is already set, and c now carries its number, so the second context is
    // made with the same format as the first.
    HGLRC second = FN(get_GC)(&dc, &c, first, 0, 0, 0, &bitmap, 0);
    std::string text = err.end();
    if (second) {
        // Windows: the lists of the first context are the second's.
        CHECK(GL(wglGetCurrentContext)() == second);
        CHECK(GL(glIsList)(list) == 1);
        release_context(second);
    } else {
        // Wine shares only into a context that was never current, and
        // get_GC shares after making the new context current: the refusal
        // path, with the new context deleted and none current.
        CHECK_EQ(count_of(text, "\nERROR: Could not share lists between the new and the given GLContext "
                                "(Win32Native)!\n"), 1);
        CHECK_EQ(count_of(text, "Error code = "), 1);
        CHECK(GL(wglGetCurrentContext)() == nullptr);
        // Leaves a trace in the output of which branch ran, since both count as a pass.
        printf("shared_lists: wglShareLists refused, failure path checked\n");
    }
    // Neither branch leaves a context current, so the first one can be deleted directly.
    GL(wglDeleteContext)(first);
}

// ---- GL checks ---------------------------------------------------------------

// ---- contexts asked for by version, profile and flags -----------------------

// wglCreateContextAttribsARB as the library finds it through
// wglGetProcAddress, recording the attributes of each call.
PROC(WINAPI *real_get_proc)(LPCSTR);
HGLRC(WINAPI *real_create_attribs)(HDC, HGLRC, const int *);
std::vector<std::vector<int>> create_calls;

HGLRC WINAPI recording_create_attribs(HDC dc, HGLRC share, const int *attribs)
{
    std::vector<int> a;
    for (const int *p = attribs; p && *p; p += 2)
        a.insert(a.end(), {p[0], p[1]});
    create_calls.push_back(a);
    return real_create_attribs(dc, share, attribs);
}

PROC WINAPI recording_get_proc(LPCSTR name)
{
    PROC p = real_get_proc(name);
    if (p && !strcmp(name, "wglCreateContextAttribsARB")) {
        real_create_attribs = platform_symbol_cast<HGLRC(WINAPI *)(HDC, HGLRC, const int *)>(p);
        return platform_symbol_cast<PROC>(&recording_create_attribs);
    }
    return p;
}

std::string attribs_text(const std::vector<int> &a)
{
    std::string t;
    char pair[32];
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        snprintf(pair, sizeof pair, "%s0x%X=%d", t.empty() ? "" : " ", unsigned(a[i]), a[i + 1]);
        t += pair;
    }
    return t;
}

GLint gl_int(GLenum pname)
{
    GLint v = -1;
    GL(glGetIntegerv)(pname, &v);
    return v;
}

void test_context_attributes()
{
    REQUIRE(load_and_fill());
    real_get_proc = GL(wglGetProcAddress);
    GL(wglGetProcAddress) = recording_get_proc;
    TestWindow win(64, 48);
    REQUIRE(win.w);
    // A 3.3 core debug context: the attributes asked for, in the order the library gives them.
    ContextAttribs core = {};
    core.majorVersion = 3;
    core.minorVersion = 3;
    core.profile = CONTEXT_PROFILE_CORE;
    core.debug = true;
    GLCapabilities c = caps(1, 16);
    HBITMAP bitmap = nullptr;
    Capture err(2);
    HGLRC rc = FN(get_GC_attribs)(&win.dc, &c, &core, nullptr, 0, 0, 0, &bitmap, 0);
    std::string refusal = err.end();
    REQUIRE(!create_calls.empty());
    CHECK_STR(attribs_text(create_calls[0]), "0x2091=3 0x2092=3 0x9126=1 0x2094=1");
    if (rc) {
        CHECK(GL(wglGetCurrentContext)() == rc);
        CHECK(gl_int(0x9126 /* GL_CONTEXT_PROFILE_MASK */) & 1);
        CHECK(gl_int(0x821E /* GL_CONTEXT_FLAGS */) & 2);
        CHECK(gl_int(0x821B /* GL_MAJOR_VERSION */) * 10 + gl_int(0x821C) >= 33);
        GL(glBegin)(GL_TRIANGLES);  // not in the core profile
        CHECK_EQ(GL(glGetError)(), 0x0502);
        release_context(rc);
    } else {
        // Where Wine's GL has no core profile, one line says so.
        CHECK_EQ(count_of(refusal, "\n"), 1);
        CHECK_EQ(refusal.find("GL 3.3 core profile with debug requested; "), 0);
        printf("no 3.3 core context here: %s", refusal.c_str());
    }

    // Robust access with its reset strategy, no-error, forward-compatible.
    create_calls.clear();
    ContextAttribs flags = {};
    flags.majorVersion = 3;
    flags.minorVersion = 2;
    flags.profile = CONTEXT_PROFILE_COMPATIBILITY;
    flags.robust = true;
    flags.forwardCompatible = true;
    Capture quiet(2);
    rc = FN(get_GC_attribs)(&win.dc, &c, &flags, nullptr, 0, 0, 0, &bitmap, 0);
    quiet.end();
    REQUIRE(!create_calls.empty());
    CHECK_STR(attribs_text(create_calls[0]), "0x2091=3 0x2092=2 0x9126=2 0x2094=6 0x8256=33362");
    if (rc)
        release_context(rc);

    // A version no driver has: no context, and the line says what the driver offers.
    create_calls.clear();
    ContextAttribs future = {};
    future.majorVersion = 9;
    future.minorVersion = 9;
    future.profile = CONTEXT_PROFILE_CORE;
    Capture err2(2);
    rc = FN(get_GC_attribs)(&win.dc, &c, &future, nullptr, 0, 0, 0, &bitmap, 0);
    std::string line = err2.end();
    CHECK(rc == nullptr);
    CHECK(GL(wglGetCurrentContext)() == nullptr);
    CHECK_STR(attribs_text(create_calls.at(0)), "0x2091=9 0x2092=9 0x9126=1");
    CHECK_EQ(line.find("GL 9.9 core profile requested; the driver offers "), 0);
    CHECK_EQ(count_of(line, "\n"), 1);
    GL(wglGetProcAddress) = real_get_proc;
}

// Multisampling and sRGB through wglChoosePixelFormatARB on a window of its
// own, and a core profile offscreen: each gives what was asked (GL says so)
// or one line saying what the driver offers.
void test_context_pixel_formats()
{
    REQUIRE(load_and_fill());
    struct Case {
        const char *name;
        bool offscreen;
        ContextAttribs asked;
        const char *line_start;
    } cases[] = {
        {"4 samples", false, [] { ContextAttribs a = {}; a.samples = 4; return a; }(),
         "a context with 4 samples requested; "},
        {"sRGB", false, [] { ContextAttribs a = {}; a.sRGB = true; return a; }(), "a context with sRGB requested; "},
        {"offscreen 3.2 core", true,
         [] { ContextAttribs a = {}; a.majorVersion = 3; a.minorVersion = 2; a.profile = CONTEXT_PROFILE_CORE;
              return a; }(),
         "GL 3.2 core profile requested; "},
    };
    for (const Case &c : cases) {
        TestWindow win(32, 32);
        REQUIRE(win.w);
        HDC dc = c.offscreen ? nullptr : win.dc;
        GLCapabilities rec = caps(c.offscreen ? 0 : 1, 16);
        HBITMAP bitmap = nullptr;
        Capture err(2);
        HGLRC rc = FN(get_GC_attribs)(&dc, &rec, &c.asked, nullptr, c.offscreen, 16, 16, &bitmap, 0);
        std::string text = err.end();
        if (rc) {
            CHECK(GL(wglGetCurrentContext)() == rc);
            if (c.asked.samples)
                CHECK(gl_int(0x80A9 /* GL_SAMPLES */) >= c.asked.samples);
            if (c.asked.profile == CONTEXT_PROFILE_CORE)
                CHECK(gl_int(0x9126 /* GL_CONTEXT_PROFILE_MASK */) & 1);
            if (!c.offscreen)
                CHECK(rec.nativeVisualID == GetPixelFormat(win.dc));
            release_context(rc);
        } else {
            CHECK_EQ(text.find(c.line_start), 0);
            CHECK_EQ(count_of(text, "\n"), 1);
            printf("%s: %s", c.name, text.c_str());
        }
        if (bitmap) {
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
    }
}

void test_gl_error_reports()
{
    REQUIRE(load_and_fill());
    HDC dc = nullptr;
    GLCapabilities c = caps(0, 0);
    HBITMAP bitmap = nullptr;
    // A small offscreen context is enough here: GL keeps its error state per context, so one has
    // to be current, but nothing is drawn.
    HGLRC rc = FN(get_GC)(&dc, &c, nullptr, 1, 8, 8, &bitmap, 0);
    REQUIRE(rc);
    {
        Capture err(2);
        // Code 0 means no error and must print nothing; the exact comparison below would show
        // extra text.
        FN(print_gl_error)("T", "f.c", 1, 0);
        FN(print_gl_error)("GLCHECK", "f.c", 12, GL_INVALID_ENUM);
        const unsigned char *s = GL(gluErrorString)(GL_INVALID_ENUM);
        REQUIRE(s);
        CHECK_STR(err.end(), std::string("\n\n****\n**GLCHECK f.c:12>0x500 ") + (const char *)s + "\n****\n");
    }
    {
        // A real error from the driver.
        GL(glEnable)(0x12345);
        Capture err(2);
        FN(check_gl_error)("g.c", 7);
        CHECK_EQ(count_of(err.end(), "**GLCHECK g.c:7>0x500 "), 1);
        // Reading the error clears it in GL, so the second check finds nothing to report.
        Capture again(2);
        FN(check_gl_error)("g.c", 8);
        CHECK_STR(again.end(), "");
    }
    {
        Capture out(1), err(2);
        // The exported names differ from the names the header declares, so FN cannot be used and
        // the type and the name are given separately.
        auto begin = exported<decltype(&sgl_begin)>("__sglBegin");
        auto end = exported<decltype(&sgl_end)>("__sglEnd");
        begin("b.c", 1, GL_TRIANGLES);
        begin("b.c", 2, GL_TRIANGLES);
        end("b.c", 3);
        end("b.c", 4);
        FN(showGlBeginEndBalance)("b.c", 5);
        std::string e = err.end();
        CHECK_STR(out.end(), "\n\n****\n** GL-BEGIN-ERROR b.c:2> glBegin was called 1 times (reset now)\n****\n"
                             "\n\n****\n** GL-END-ERROR b.c:3> glBegin was called 0 times (reset now)\n****\n"
                             "\n****\n** GL-BeginEnd b.c:5> glBegin was called 0 times\n****\n");
        // glBegin inside glBegin is an error the driver reports after the end.
        CHECK(count_of(e, "GL-PostEND-CHECK") + count_of(e, "GL-PreBEGIN-CHECK") >= 1);
    }
    {
        Capture err(2);
        SetLastError(ERROR_INVALID_HANDLE);
        FN(check_wgl_error)(0, "w.c", 9);
        std::string e = err.end();
        char text[256] = "";
        // Taking the expected text from the system itself keeps the check independent of its
        // language and of the line break that ends the message.
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_INVALID_HANDLE,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
        // An empty text would make the comparison below match a report that has no message in it.
        CHECK(text[0] != 0);
        CHECK_STR(e, std::string("\n\n****\n** w.c:9>") + text + "\n****\n");
    }
    release_context(rc);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// ---- JAWT ------------------------------------------------------------------------

// The JDK's jawt.dll names its entry point by the width's convention
// (_JAWT_GetAWT@8 on 32-bit Windows, JAWT_GetAWT on x86-64); fake_jawt.dll
// next to this program exports it the same way.
void test_jawt_entry()
{
    auto init = FN(jawt_init);
    {
        Capture out(1);
        // Given without a path, so Windows finds the DLL in the program's own directory.
        CHECK_EQ(init("fake_jawt.dll"), JNI_TRUE);
        CHECK_STR(out.end(), "");
    }
    Capture out(1);
    // kernel32.dll loads but has no JAWT entry point, while the next name cannot be loaded at all.
    // Together they reach both failure messages, in this order.
    CHECK_EQ(init("kernel32.dll"), JNI_FALSE);
    CHECK_EQ(init("nosuch_jawt.dll"), JNI_FALSE);
    CHECK_STR(out.end(), "  jawt_init: GetProcAddress failed\n  jawt_init: LoadLibrary failed\n");
}

// ---- GLU callback registry and trampolines -------------------------------------

int tess_vertices;
// GLU calls this with GLAPIENTRY's convention, stdcall on 32-bit Windows. The count is a global
// because the callback receives nothing but the vertex data.
void GLAPIENTRY count_vertex(void *) { tess_vertices++; }

void test_callback_registry()
{
    REQUIRE(load_and_fill());
    HDC dc = nullptr;
    GLCapabilities c = caps(0, 0);
    HBITMAP bitmap = nullptr;
    HGLRC rc = FN(get_GC)(&dc, &c, nullptr, 1, 8, 8, &bitmap, 0);
    REQUIRE(rc);
    int64_t current = FN(GetCurrentGLContext)();
    // Goes through intptr_t so that a 32-bit handle is widened in the same defined way before it
    // is compared as 64 bits.
    CHECK_EQ(current, (int64_t)(intptr_t)rc);
    // Registering needs a JNIEnv (the signature scan reports through it); what
    // needs none is the empty registry and the trampolines' lookups.
    CHECK(FN(FirstCallbackNode)() == nullptr);
    CHECK(FN(LastCallbackNode)() == nullptr);
    CHECK(FN(FindCallbackEntry)(GLU_TESS_VERTEX, current) == nullptr);
    CHECK(FN(FindNextCallbackNodeOfCbObj)(0x1000) == nullptr);
    // The result is the number of nodes removed, 0 for an object that was never registered.
    CHECK_EQ(FN(RemoveCallbackNodes)(0x1000), 0);

    // A real tessellation through GLU32 with the library's trampolines: they
    // find no Java method for this context and return, and GLU carries on.
    auto t = GL(gluNewTess)();
    REQUIRE(t);
    GL(gluTessCallback)(t, GLU_TESS_BEGIN, (_GLUfuncptr)FN(cbf_GLU_TESS_BEGIN));
    // The one callback here that is not a trampoline. Its count is the evidence that the
    // tessellation really ran, since the trampolines have no Java method to call.
    GL(gluTessCallback)(t, GLU_TESS_VERTEX, (_GLUfuncptr)count_vertex);
    GL(gluTessCallback)(t, GLU_TESS_END, (_GLUfuncptr)FN(cbf_GLU_TESS_END));
    GL(gluTessCallback)(t, GLU_TESS_ERROR, (_GLUfuncptr)FN(cbf_GLU_TESS_ERROR));
    // With an edge flag callback GLU emits separate triangles and no fans or strips. The square
    // then gives two triangles of three vertices, 6 calls; a fan or strip would give 4.
    GL(gluTessCallback)(t, GLU_TESS_EDGE_FLAG, (_GLUfuncptr)FN(cbf_GLU_TESS_EDGE_FLAG));
    double square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    GL(gluTessBeginPolygon)(t, nullptr);
    GL(gluTessBeginContour)(t);
    // GLU keeps the data pointer of each vertex until gluTessEndPolygon, so square has to live at
    // least that long.
    for (auto &v : square)
        GL(gluTessVertex)(t, v, v);
    GL(gluTessEndContour)(t);
    GL(gluTessEndPolygon)(t);
    CHECK_EQ(tess_vertices, 6);  // two triangles, with edge flags
    // The vertex trampoline too, called by GLU with GL's calling convention.
    GL(gluTessCallback)(t, GLU_TESS_VERTEX, (_GLUfuncptr)FN(cbf_GLU_TESS_VERTEX));
    GL(gluTessBeginPolygon)(t, nullptr);
    GL(gluTessBeginContour)(t);
    for (auto &v : square)
        GL(gluTessVertex)(t, v, v);
    GL(gluTessEndContour)(t);
    GL(gluTessEndPolygon)(t);
    GL(gluDeleteTess)(t);

    // The trampolines looked for entries during both polygons and must not have added one.
    CHECK(FN(FirstCallbackNode)() == nullptr);
    release_context(rc);
    DeleteDC(dc);
    DeleteObject(bitmap);
    CHECK_EQ(FN(GetCurrentGLContext)(), 0);
}

// ---- the test list -----------------------------------------------------------------

struct Test {
    // The name given on the command line to run a test alone. The order of the array is the order
    // of the full run; a test function missing from it is not run.
    const char *name;
    void (*run)();
} tests[] = {
    {"library_entry", test_library_entry},
    {"load_library", test_load_library},
    {"load_failures", test_load_failures},
    {"environment_override", test_environment_override},
    {"lookup_methods", test_lookup_methods},
    {"forced_fill_lines", test_forced_fill_lines},
    {"plain_fill_once", test_plain_fill_once},
    {"refill_with_context", test_refill_with_context},
    {"later_commands", test_later_commands},
    {"requested_descriptor", test_requested_descriptor},
    {"window_context", test_window_context},
    {"stored_pixel_format", test_stored_pixel_format},
    {"offscreen_context", test_offscreen_context},
    {"compatible_dib_headers", test_compatible_dib_headers},
    {"window_context_without_dc", test_window_context_without_dc},
    {"shared_lists", test_shared_lists},
    {"context_attributes", test_context_attributes},
    {"context_pixel_formats", test_context_pixel_formats},
    {"gl_error_reports", test_gl_error_reports},
    {"jawt_entry", test_jawt_entry},
    {"callback_registry", test_callback_registry},
};

// Ends the child with status 4 so that the parent records a failure and goes on. The flush comes
// first because ExitProcess should not be relied on to write out buffered text.
LONG WINAPI report_crash(EXCEPTION_POINTERS *x)
{
    fprintf(stderr, "exception 0x%08lx at %p\n", x->ExceptionRecord->ExceptionCode,
            x->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    ExitProcess(4);
}

// Runs one test in a new process and returns its exit status: 0 passed, 1 failed checks, 2 a setup
// error such as a missing export, 3 timed out, 4 crashed. -1 means that the process could not be
// started. The caller treats everything but 0 as failed.
int run_child(const char *self, const char *library, const char *name)
{
    char command[2 * MAX_PATH + 64];
    // Both paths are quoted because they may contain spaces; test names contain none.
    snprintf(command, sizeof command, "\"%s\" \"%s\" %s", self, library, name);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // TRUE lets the child inherit handles, so its output appears among the parent's.
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    // Waits two minutes at most, so that a test that hangs cannot stop the whole run.
    if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 3);
    // Preset to a failure value in case the exit status cannot be read.
    DWORD code = 3;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return (int)code;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s LIBRARY.dll [TEST]\n", argv[0]);
        return 2;
    }
    // Child mode: a library and one test name.
    if (argc == 3) {
        // A crash is a failure of its test, not a debugger session.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        // Installed before the library is loaded, so a crash while it loads is reported as well.
        SetUnhandledExceptionFilter(report_crash);
        lib = LoadLibraryA(argv[1]);
        if (!lib) {
            fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
            return 2;
        }
        for (const Test &t : tests)
            if (strcmp(t.name, argv[2]) == 0) {
                t.run();
                fflush(stdout);
                return failures ? 1 : 0;
            }
        fprintf(stderr, "no test %s\n", argv[2]);
        return 2;
    }
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    int failed = 0, n = 0;
    for (const Test &t : tests) {
        int code = run_child(self, argv[1], t.name);
        printf("[%s] %s (%s)\n", code == 0 ? "  OK  " : "FAILED", t.name, argv[1]);
        // The children write to the same output, so each result line has to leave the buffer
        // before the next child starts, or the lines would come out of order.
        fflush(stdout);
        failed += code != 0;
        n++;
    }
    printf("%s: %d of %d tests passed\n", argv[1], n - failed, n);
    return failed ? 1 : 0;
}
