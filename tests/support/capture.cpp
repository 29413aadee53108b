#include "support/capture.h"

#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

void capture_start()
{
    fflush(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
}

std::pair<std::string, std::string> capture_end()
{
    fflush(nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {out, err};
}
