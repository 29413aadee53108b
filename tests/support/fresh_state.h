// Every native test starts from the state the library is loaded in, whether
// the binary runs whole or one test per process.
#pragma once

// Undoes what an earlier test may have left: dispatch tables and loaded
// libraries, kept arrays, debug listeners, callback registrations, copy reports, fonts,
// temporary files, the glBegin balance, JAWT and its holders, the debug flag,
// the fake's log, the library overrides, this thread's current context and
// its last error.
void fresh_state();

// Calls fresh_state before every test, gives each test a local frame of its
// own in the VM and ends a capture the test left open.
void install_fresh_state();
