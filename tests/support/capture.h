// Captures what the library prints to standard output or standard error.
#pragma once

#include <string>

void capture_start();
// Ends the capture and returns (stdout, stderr).
std::pair<std::string, std::string> capture_end();
// Ends a capture a failed test left open and prints what it held (the
// failure messages among it); nothing when none is open.
void capture_abandon();
