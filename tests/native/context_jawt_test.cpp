// The JAWT steps and natives against a stand-in JAWT library whose Lock
// returns what each case asks for.
#include <dlfcn.h>

#include <ctype.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "context/context.h"
#include "context/context_natives.h"
#include "native/context_fakejawt/fakejawt.h"
#include "native/glu_test_support.h"
#include "support/capture.h"
#include "support/jvm.h"

namespace {
struct FakeJawt {
    FakeJawtConfigure configure;
    FakeJawtCountsFn counts;
};

// Loads JAWT from the stand-in (the same handle jawt_init gets); every test
// starts with JAWT not loaded.
FakeJawt &fake_jawt()
{
    // The lambda runs once per process. The library is never closed, so the two function pointers
    // stay valid for every later test.
    static FakeJawt f = [] {
        void *h = dlopen(TAVORO_FAKEJAWT_PATH, RTLD_NOW);
        EXPECT_NE(h, nullptr) << dlerror();
        FakeJawt r{};
        *reinterpret_cast<void **>(&r.configure) = dlsym(h, "fakejawt_configure");
        *reinterpret_cast<void **>(&r.counts) = dlsym(h, "fakejawt_counts");
        return r;
    }();
    // Outside the static initializer, so that it runs at each call and not just at the first one
    // in the process.
    EXPECT_TRUE(jawt_init(TAVORO_FAKEJAWT_PATH));
    return f;
}

// What Java holds for a holder.
jlong address(JAWTHolder *h)
{
    // The handle is a different value from the pointer: the test of holders that are not live
    // passes the pointer itself and expects a refusal.
    return h->handle;
}

// A window holder that renders to a DC of its own, so no platform DC is asked for.
JAWTHolder *open_holder(jobject component)
{
    JAWTHolder *h = nullptr;
    EXPECT_TRUE(jawt_create_open(test_env(), component, &h, JNI_FALSE));
    h->own_hdc = 1;
    // An arbitrary value that the lock test compares later, to see that locking leaves the
    // holder's own DC in place.
    h->hdc = reinterpret_cast<HDC>(0x1234);
    return h;
}

// The value after the last "name=" or "name " that a number follows.
int last_counter(const std::string &text, const std::string &name)
{
    // Returned when no number is found. It is far from the counts the tests expect, so a counter
    // that was not printed fails the comparison.
    int value = -1000;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        size_t p = at + name.size();
        // The next character must be '=' or a space, which keeps a search for "gds" from taking
        // the number in "gdsi=1".
        if (p >= text.size() || (text[p] != '=' && text[p] != ' '))
            continue;
        const char *start = text.c_str() + p + 1;
        char *end = nullptr;
        long v = strtol(start, &end, 10);
        // strtol skips leading blanks and accepts a plus sign, so the first character is checked
        // too. A later match replaces an earlier one: "gdsi=1" followed by "gdsi=0" gives 0.
        if (end != start && (isdigit(static_cast<unsigned char>(*start)) || *start == '-'))
            value = static_cast<int>(v);
    }
    return value;
}
}  // namespace

TEST(ContextJawt, LockResultsThroughLockJawtAndWithSurfaceChangesIgnored)
{
    JNIEnv *env = test_env();
    FakeJawt &f = fake_jawt();
    jobject component = jstr("a component");
    // Bit 0x1 is a failed lock and bit 0x8 a changed surface; 0x2 and 0x4 harm neither path. So
    // 0xe, which contains 0x8, is refused by lockJAWT but passes when surface changes are ignored,
    // while 0x9 fails both ways.
    struct Case {
        int lock_result;
        bool via_native;  // lockJAWT: surface changes fail
        bool ignored;     // jawt_lock with ignore-surface-changed
    } cases[] = {
        {0x0, true, true}, {0x2, true, true}, {0x4, true, true}, {0x6, true, true},
        {0x8, false, true}, {0xe, false, true}, {0x1, false, false}, {0x9, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lock_result);
        f.configure(c.lock_result, 0, 0);
        JAWTHolder *h = open_holder(component);
        FakeJawtCounts before = f.counts();
        capture_start();
        jboolean got = Java_tavoro_GLContext_lockJAWT(env, nullptr, component, address(h), JNI_FALSE);
        auto text = capture_end();
        EXPECT_EQ(got, c.via_native);
        EXPECT_EQ(text.second, "");
        // A refused lock that did lock is unlocked by the close, which clears the bits.
        EXPECT_EQ(h->lock_result, c.via_native || (c.lock_result & 1) ? c.lock_result : 0);
        // On success the surface must still be locked at this point, so unlocks may move only
        // after unlockJAWT. On a refusal lockJAWT has already closed the holder, and this reading
        // is the final one.
        FakeJawtCounts after = f.counts();
        if (c.via_native) {
            EXPECT_EQ(h->hdc, reinterpret_cast<HDC>(0x1234));  // an own DC stays
            EXPECT_NE(h->dsi, nullptr);
            EXPECT_EQ(after.unlocks, before.unlocks);
            Java_tavoro_GLContext_unlockJAWT(env, nullptr, address(h), JNI_FALSE);
            after = f.counts();
        }
        // A failed lock is given back by the close; a surface never locked is not unlocked.
        EXPECT_EQ(after.unlocks - before.unlocks, (c.lock_result & 1) ? 0 : 1);
        // Compares the balance instead of the counts, so it holds for however many infos the lock
        // took: each one has been given back.
        EXPECT_EQ(after.info_frees - after.infos, before.info_frees - before.infos);
        // Both ways end without a surface: through unlockJAWT after a success, through the close
        // inside lockJAWT after a refusal.
        EXPECT_EQ(h->ds, nullptr);

        // The holder outlives the close, so the same one is opened again for a direct jawt_lock
        // that ignores surface changes.
        EXPECT_TRUE(jawt_open(env, component, h, JNI_FALSE));
        EXPECT_EQ(jawt_lock(env, h, JNI_TRUE, JNI_FALSE), c.ignored);
        EXPECT_EQ(bool(h->result), c.ignored);
        // Ignoring a surface change does not hide it: 0x8 passes jawt_lock, yet the bit stays in
        // the holder and is reported here. 0x9 reports it as well, although that lock failed.
        EXPECT_EQ(Java_tavoro_GLContext_hasJAWTSurfaceChanged(env, nullptr, address(h)),
                  (c.lock_result & 0x8) ? JNI_TRUE : JNI_FALSE);
        EXPECT_TRUE(jawt_close_unlock(env, h, JNI_FALSE));
        // Checked only where a lock was held. The close then unlocks and clears the bits, so 0x8
        // and 0xe no longer report a change.
        if (!(c.lock_result & 1)) {
            EXPECT_FALSE(Java_tavoro_GLContext_hasJAWTSurfaceChanged(env, nullptr, address(h)));
        }
        // Takes the address of the pointer so that it can set it to null. The holder is already
        // closed here, which the free has to accept.
        jawt_free_close_unlock(env, &h, JNI_FALSE);
        EXPECT_EQ(h, nullptr);
    }
}

TEST(ContextJawt, ExceptionsAndMissingPlatformInfoFailTheLockAndAreCleared)
{
    JNIEnv *env = test_env();
    FakeJawt &f = fake_jawt();
    jobject component = jstr("a component");
    // Round 0 makes Lock throw and round 1 leaves platformInfo null. Each has to give its own
    // reason in the text, and neither may leave an exception pending.
    for (int which : {0, 1}) {
        f.configure(0, which == 0, which == 1);
        JAWTHolder *h = open_holder(component);
        capture_start();
        EXPECT_FALSE(jawt_lock(env, h, JNI_TRUE, JNI_TRUE));
        auto text = capture_end();
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_FALSE(h->result);
        EXPECT_NE(text.second.find(which == 0 ? "Tavoro-JAWT: lock failed -> lock exception\n"
                                              : "Tavoro-JAWT: lock failed -> dsi->platformInfo==NULL\n"),
                  std::string::npos)
            << text.second;
        // Read after the failed lock, when the surface is still locked; the one unlock must come
        // from the free. That is true of the throwing round too, because Lock returned 0 along
        // with its exception.
        FakeJawtCounts before = f.counts();
        jawt_free_close_unlock(env, &h, JNI_FALSE);
        EXPECT_EQ(f.counts().unlocks - before.unlocks, 1);
    }
}

TEST(ContextJawt, UnlockGivesBackOnlyWhatWasLocked)
{
    JNIEnv *env = test_env();
    FakeJawt &f = fake_jawt();
    f.configure(0, 0, 0);
    JAWTHolder *h = open_holder(jstr("c"));
    ASSERT_TRUE(jawt_lock(env, h, JNI_FALSE, JNI_FALSE));
    ASSERT_TRUE(jawt_lock(env, h, JNI_FALSE, JNI_FALSE));  // locked twice, info replaced
    FakeJawtCounts before = f.counts();
    EXPECT_TRUE(jawt_unlock(env, h, JNI_FALSE));
    EXPECT_TRUE(jawt_unlock(env, h, JNI_FALSE));
    FakeJawtCounts after = f.counts();
    // Two locks need two unlocks in all, counted over both jawt_unlock calls.
    EXPECT_EQ(after.unlocks - before.unlocks, 2);
    // Compares totals since the library was loaded, so an info kept by an earlier test in the same
    // process would fail here too.
    EXPECT_EQ(after.infos, after.info_frees);
    EXPECT_EQ(h->lock_result, 0);
    jawt_free_close_unlock(env, &h, JNI_FALSE);
}

// The counters are read from the printed text, so the calls that matter pass JNI_TRUE as their
// last argument to ask for messages.
TEST(ContextJawt, CountersReturnToWhereTheyStarted)
{
    JNIEnv *env = test_env();
    fake_jawt().configure(0, 0, 0);
    jobject component = jstr("c");
    capture_start();
    JAWTHolder *h = nullptr;
    jawt_create_open(env, component, &h, JNI_TRUE);
    h->own_hdc = 1;
    jawt_lock(env, h, JNI_FALSE, JNI_TRUE);
    jawt_close_unlock(env, h, JNI_TRUE);
    std::string first = capture_end().first;
    // This is the baseline: h is closed but not freed, so no surface or info is out, while the
    // memory of one holder still counts.
    int gds = last_counter(first, "gds"), gdsi = last_counter(first, "gdsi"), mem = last_counter(first, "mem");
    EXPECT_EQ(gds, 0);
    EXPECT_EQ(gdsi, 0);
    EXPECT_EQ(mem, int(sizeof(JAWTHolder)));
    capture_start();
    // Reusing one holder must not allocate. Each round takes a surface and an info and gives them
    // back, and mem stays at one holder.
    for (int i = 0; i < 10; i++) {
        EXPECT_TRUE(jawt_open(env, component, h, JNI_TRUE));
        EXPECT_TRUE(jawt_lock(env, h, JNI_FALSE, JNI_TRUE));
        EXPECT_TRUE(jawt_close_unlock(env, h, JNI_TRUE));
    }
    // Here holders are made and freed in pairs, an offscreen one and a window one, so mem has to
    // rise and come back to the one that h takes.
    for (int i = 0; i < 10; i++) {
        JAWTHolder *o = nullptr;
        jawt_create_offscreen(env, &o, JNI_TRUE);
        JAWTHolder *w = nullptr;
        jawt_create_open(env, component, &w, JNI_TRUE);
        jawt_free_close_unlock(env, &o, JNI_TRUE);
        jawt_free_close_unlock(env, &w, JNI_TRUE);
    }
    std::string out = capture_end().first;
    EXPECT_NE(out.find("Tavoro-JAWT INFO (eo lock): gdsi=1\n"), std::string::npos);
    EXPECT_NE(out.find("Tavoro-JAWT INFO (eo unlock): gdsi=0\n"), std::string::npos);
    // When this message is printed h and o exist and w does not yet, so the figure is two holders.
    EXPECT_NE(out.find("Tavoro-JAWT INFO (eo create offscr): mem " + std::to_string(2 * sizeof(JAWTHolder))),
              std::string::npos);
    EXPECT_EQ(last_counter(out, "gds"), gds);
    EXPECT_EQ(last_counter(out, "gdsi"), gdsi);
    EXPECT_EQ(last_counter(out, "mem"), mem);
    // Freed without messages and after the last reading, so it has no part in the text compared
    // above.
    jawt_free_close_unlock(env, &h, JNI_FALSE);
}

TEST(ContextJawt, OffscreenHoldersSkipEveryStep)
{
    JNIEnv *env = test_env();
    FakeJawtCounts before = fake_jawt().counts();
    JAWTHolder *h = nullptr;
    capture_start();
    ASSERT_TRUE(jawt_create_offscreen(env, &h, JNI_FALSE));
    EXPECT_EQ(h->own_hdc, 1);
    // This value has the bit that otherwise means no lock is held, while result 1 still lets
    // callers go on with the holder.
    EXPECT_EQ(h->lock_result, 1);
    EXPECT_EQ(h->offscreen, 1);
    EXPECT_EQ(h->result, 1);
    h->hdc = reinterpret_cast<HDC>(0x42);
    // A null component is accepted, since an offscreen holder has no surface to open.
    EXPECT_TRUE(jawt_open(env, nullptr, h, JNI_TRUE));
    EXPECT_TRUE(jawt_lock(env, h, JNI_FALSE, JNI_TRUE));
    EXPECT_TRUE(Java_tavoro_GLContext_lockJAWT(env, nullptr, nullptr, address(h), JNI_TRUE));
    EXPECT_FALSE(Java_tavoro_GLContext_hasJAWTSurfaceChanged(env, nullptr, address(h)));
    EXPECT_TRUE(jawt_unlock(env, h, JNI_TRUE));
    EXPECT_TRUE(jawt_close_unlock(env, h, JNI_TRUE));
    // None of the steps, the closes included, may touch the DC that was put into the holder.
    EXPECT_EQ(h->hdc, reinterpret_cast<HDC>(0x42));
    EXPECT_TRUE(jawt_free_close_unlock(env, &h, JNI_FALSE));
    auto text = capture_end();
    EXPECT_EQ(text.first, "");
    EXPECT_EQ(text.second, "");
    FakeJawtCounts after = fake_jawt().counts();
    EXPECT_EQ(after.gets, before.gets);
    EXPECT_EQ(after.locks, before.locks);
}

TEST(ContextJawt, MissingHoldersAndArguments)
{
    JNIEnv *env = test_env();
    capture_start();
    // Zero is a missing holder, not a bad one: locking fails with a message, the surface counts as
    // unchanged, and unlocking succeeds because there is nothing to give back.
    EXPECT_FALSE(Java_tavoro_GLContext_lockJAWT(env, nullptr, nullptr, 0, JNI_FALSE));
    EXPECT_FALSE(Java_tavoro_GLContext_hasJAWTSurfaceChanged(env, nullptr, 0));
    EXPECT_TRUE(Java_tavoro_GLContext_unlockJAWT(env, nullptr, 0, JNI_TRUE));
    EXPECT_TRUE(Java_tavoro_GLContext_useJAWT(env, nullptr));
    // Fails without a message although it asks for them. The four calls after it each print one,
    // and the expected text depends on their order.
    EXPECT_FALSE(jawt_close_unlock(env, nullptr, JNI_TRUE));
    EXPECT_FALSE(jawt_free_close_unlock(env, nullptr, JNI_TRUE));
    EXPECT_FALSE(jawt_create_open(env, nullptr, nullptr, JNI_TRUE));
    EXPECT_FALSE(jawt_create_offscreen(env, nullptr, JNI_TRUE));
    EXPECT_FALSE(jawt_lock(env, nullptr, JNI_FALSE, JNI_TRUE));
    auto text = capture_end();
    EXPECT_EQ(text.first, "");
    EXPECT_EQ(text.second,
              "Tavoro ERROR: LockAWT NO JAWT Holder exist ! (pData=(nil), thisWin=0) ...\n"
              "Tavoro-JAWT: free failed -> para's == NULL\n"
              "Tavoro-JAWT: create failed -> para's == NULL\n"
              "Tavoro-JAWT: create offscrn failed -> para's == NULL\n"
              "Tavoro-JAWT: lock failed -> para's == NULL\n\t(pData==(nil), _awt_init=0, pData->ds=(nil))\n");
}

// The dynamic linker does not know the JDK's library folder; the JDK's own
// libjawt.so is found there by its bare name, a name with a folder is not.
TEST(ContextJawt, ABareNameIsLookedForInTheRunningJdk)
{
    // The result is dropped; the call makes sure that a JVM is running before jawt_init looks for
    // its library folder.
    test_env();
    capture_start();
    EXPECT_TRUE(jawt_init("libjawt.so"));
    EXPECT_FALSE(jawt_init("./libjawt.so"));
    EXPECT_EQ(capture_end().first, "  jawt_init: LoadLibrary failed\n");
}

TEST(ContextJawt, NoEntryPointMeansEveryWindowOpenFailsQuietly)
{
    JNIEnv *env = test_env();
    capture_start();
    EXPECT_FALSE(jawt_init("/nonexistent/libjawt.so"));
    EXPECT_FALSE(jawt_init("libm.so.6"));  // loads, has no entry point
    // A null name ends like a library that cannot be loaded, which gives the third message below.
    EXPECT_FALSE(Java_tavoro_GLContext_loadJAWT0(env, nullptr, nullptr));
    JAWTHolder *h = nullptr;
    EXPECT_FALSE(jawt_create_open(env, jstr("c"), &h, JNI_FALSE));
    // A failed open still leaves an allocated holder with the caller, who has to free it.
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(jawt_free_close_unlock(env, &h, JNI_FALSE));
    auto text = capture_end();
    EXPECT_EQ(text.first, "  jawt_init: LoadLibrary failed\n  jawt_init: GetProcAddress failed\n"
                          "  jawt_init: LoadLibrary failed\n");
    EXPECT_EQ(text.second, "");
}

TEST(ContextJawt, ABareNameIsFoundInTheRunningJdk)
{
    capture_start();
    // The same lookup as jawt_init with a bare name, reached through the native and a Java string.
    EXPECT_TRUE(Java_tavoro_GLContext_loadJAWT0(test_env(), nullptr, jstr("libjawt.so")));
    auto text = capture_end();
    EXPECT_EQ(text.first, "");
}

TEST(ContextJawt, HoldersThatAreNotLiveAreRefusedByEveryNative)
{
    JNIEnv *env = test_env();
    fake_jawt().configure(0, 0, 0);
    jobject component = jstr("c");
    JAWTHolder *h = open_holder(component);
    // Copied before the free, which sets h to null.
    jlong stale = address(h);
    jawt_free_close_unlock(env, &h, JNI_FALSE);
    JAWTHolder *live = open_holder(component);  // may take the freed holder's memory
    // The freed handle, an arbitrary number, the raw pointer of a live holder and a live handle
    // off by one. The pointer is refused too, so only values handed out as handles are accepted.
    for (jlong bad : {stale, jlong(0x1234), jlong(reinterpret_cast<intptr_t>(live)), address(live) + 1}) {
        SCOPED_TRACE(bad);
        FakeJawtCounts before = fake_jawt().counts();
        std::string name = std::to_string(bad);
        EXPECT_FALSE(Java_tavoro_GLContext_lockJAWT(env, nullptr, component, bad, JNI_FALSE));
        // The exception is taken after each call, as most JNI functions must not be called while
        // one is pending.
        EXPECT_EQ(take_exception(env),
                  "java.lang.IllegalArgumentException: lockJAWT: " + name + " is not a live drawing-surface holder");
        EXPECT_FALSE(Java_tavoro_GLContext_unlockJAWT(env, nullptr, bad, JNI_FALSE));
        EXPECT_EQ(take_exception(env),
                  "java.lang.IllegalArgumentException: unlockJAWT: " + name + " is not a live drawing-surface holder");
        EXPECT_FALSE(Java_tavoro_GLContext_hasJAWTSurfaceChanged(env, nullptr, bad));
        EXPECT_EQ(take_exception(env), "java.lang.IllegalArgumentException: hasJAWTSurfaceChanged: " + name +
                                           " is not a live drawing-surface holder");
        // A refusal has to come before the surface is reached, or a stale handle could lock or
        // unlock a newer holder in the same memory.
        FakeJawtCounts after = fake_jawt().counts();
        EXPECT_EQ(after.locks, before.locks);
        EXPECT_EQ(after.unlocks, before.unlocks);
    }
    // The live holder must still work after all these refusals.
    EXPECT_TRUE(Java_tavoro_GLContext_lockJAWT(env, nullptr, component, address(live), JNI_FALSE));
    EXPECT_TRUE(Java_tavoro_GLContext_unlockJAWT(env, nullptr, address(live), JNI_FALSE));
    jawt_free_close_unlock(env, &live, JNI_FALSE);
}

TEST(ContextJawt, OpeningAnOpenHolderGivesItsSurfaceBack)
{
    JNIEnv *env = test_env();
    FakeJawt &f = fake_jawt();
    f.configure(0, 0, 0);
    jobject component = jstr("c");
    FakeJawtCounts before = f.counts();
    JAWTHolder *h = open_holder(component);
    ASSERT_TRUE(jawt_lock(env, h, JNI_FALSE, JNI_FALSE));
    // Twice through lockJAWT with no unlock between, as a careless caller would.
    EXPECT_TRUE(Java_tavoro_GLContext_lockJAWT(env, nullptr, component, address(h), JNI_FALSE));
    EXPECT_TRUE(Java_tavoro_GLContext_lockJAWT(env, nullptr, component, address(h), JNI_FALSE));
    // The holder is open and locked at this point, so its lock, info and surface all have to be
    // given back as well.
    EXPECT_TRUE(jawt_open(env, component, h, JNI_FALSE));
    jawt_free_close_unlock(env, &h, JNI_FALSE);
    FakeJawtCounts after = f.counts();
    // One get each for open_holder, the two lockJAWT calls and jawt_open. jawt_lock uses the
    // surface that is already there and adds none.
    EXPECT_EQ(after.gets - before.gets, 4);
    EXPECT_EQ(after.frees - before.frees, 4);
    // Compared with the locks made instead of a fixed number, since the rule is that none is left
    // over.
    EXPECT_EQ(after.unlocks - before.unlocks, after.locks - before.locks);
    EXPECT_EQ(after.info_frees - before.info_frees, after.infos - before.infos);
}
