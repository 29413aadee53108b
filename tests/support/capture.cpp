/*
 * Wraps gtest's stdout and stderr captures as a pair, with a flag that lets a capture left open be
 * closed later.
 */
#include "support/capture.h"

#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// gtest allows one capture at a time and aborts on a second.
bool capturing;
}

void capture_start()
{
    fflush(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    capturing = true;
}

std::pair<std::string, std::string> capture_end()
{
    fflush(nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    capturing = false;
    return {out, err};
}

void capture_abandon()
{
    if (!capturing)
        return;
    // Ending the capture gives the real streams back, so the texts can now be printed.
    auto texts = capture_end();
    fputs(texts.first.c_str(), stdout);
    fputs(texts.second.c_str(), stderr);
    fflush(nullptr);
}
