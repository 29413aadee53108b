// Captures what the library prints to standard output or standard error.
#pragma once

#include <string>

void capture_start();
// Ends the capture and returns (stdout, stderr).
std::pair<std::string, std::string> capture_end();
