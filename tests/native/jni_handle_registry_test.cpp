// The registry of live handles, and the temporary files on it.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "jni/handle_registry.h"
#include "util/tmpfile.h"

// Checks that a handle names one object of one kind from its creation to its end and is not
// honoured again, even when its slot is reused. The lookups are tried first on one thread, then by
// four readers racing a writer, and last through the temporary-file calls. A handle carries a
// serial from bit 20 up, which tells successive users of a slot apart.
TEST(Handles, ANameIsRefusedOnceEndedForAnotherKindAndWhenMadeUp)
{
    int a = 1, b = 2;
    int64_t h = handle_new(HANDLE_QUADRIC, &a);
    ASSERT_GT(h, 0);
    EXPECT_EQ(handle_object(h, HANDLE_QUADRIC), &a);
    for (HandleKind other : {HANDLE_STREAM, HANDLE_JAWT_HOLDER, HANDLE_TESSELLATOR, HANDLE_NURBS})
        EXPECT_EQ(handle_object(h, other), nullptr);
    for (int64_t made_up : {int64_t(0), int64_t(-1), h + 1, h - 1, h ^ (int64_t(1) << 40), INT64_MAX, INT64_MIN})
        EXPECT_EQ(handle_object(made_up, HANDLE_QUADRIC), nullptr) << made_up;
    EXPECT_EQ(handle_end(h, HANDLE_TESSELLATOR), nullptr) << "ended only as its own kind";
    EXPECT_EQ(handle_end(h, HANDLE_QUADRIC), &a);
    EXPECT_EQ(handle_object(h, HANDLE_QUADRIC), nullptr);
    EXPECT_EQ(handle_end(h, HANDLE_QUADRIC), nullptr);
    int64_t again = handle_new(HANDLE_QUADRIC, &b);  // the freed slot, a new name
    EXPECT_NE(again, h);
    EXPECT_EQ(handle_object(h, HANDLE_QUADRIC), nullptr);
    EXPECT_EQ(handle_object(again, HANDLE_QUADRIC), &b);
    EXPECT_EQ(handle_end(again, HANDLE_QUADRIC), &b);
    EXPECT_EQ(handle_new(HANDLE_QUADRIC, nullptr), 0);
}

TEST(Handles, LookupsRacingWithEndsAndReusesNeverGiveAnotherObject)
{
    // The handle of objects[k] has a serial of parity k: two slots take
    // turns, each named anew with the other object.
    static int objects[2];
    int64_t first = handle_new(HANDLE_NURBS, &objects[0]);
    // Readers work out the expected object from bit 20 of the handle, so the first serial must be
    // even to match objects[0]. If it is odd, ending the handle and asking again is relied on to
    // move the serial on by one.
    if ((uint64_t(first) >> 20) & 1) {
        handle_end(first, HANDLE_NURBS);
        first = handle_new(HANDLE_NURBS, &objects[0]);
    }
    std::atomic<int64_t> current{first};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; r++)
        readers.emplace_back([&] {
            while (!stop) {
                int64_t h = current.load();
                void *o = handle_object(h, HANDLE_NURBS);
                // A null answer is fine, since the writer may have ended h after it was loaded;
                // only a live object of the other parity counts as wrong.
                if (o && o != &objects[(uint64_t(h) >> 20) & 1])
                    wrong++;
            }
        });
    for (int i = 1; i < 200000; i++) {
        int64_t old = current.load();
        // The new handle is made before the old one ends, so it cannot take the old slot. After an
        // even serial it gets objects[1], after an odd one objects[0].
        current = handle_new(HANDLE_NURBS, &objects[((uint64_t(old) >> 20) + 1) & 1]);
        handle_end(old, HANDLE_NURBS);
    }
    stop = true;
    for (std::thread &t : readers)
        t.join();
    handle_end(current, HANDLE_NURBS);
    EXPECT_EQ(wrong, 0);
}

// Generations in 15 bits came back after 32,766 create/close cycles.
TEST(TmpfileHandles, AClosedHandleNeverComesBackToLife)
{
    int64_t first = tmpfile_open_handle();
    ASSERT_NE(first, 0);
    ASSERT_EQ(tmpfile_close_handle(first), 0);
    std::set<int64_t> seen{first};
    int live = tmpfile_live_count();
    for (int i = 0; i < 70000; i++) {
        int64_t h = tmpfile_open_handle();
        ASSERT_NE(h, 0);
        ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " handed out twice, cycle " << i;
        // Closing the stale handle in every cycle, while h is live, would hit h if a generation
        // ever came round again.
        ASSERT_EQ(tmpfile_close_handle(first), -1);
        ASSERT_EQ(tmpfile_close_handle(h), 0);
    }
    EXPECT_EQ(tmpfile_live_count(), live);
}
