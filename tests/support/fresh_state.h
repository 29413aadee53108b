// Every native test starts from the state the library is loaded in, whether
// the binary runs whole or one test per process.
#pragma once

// Undoes what an earlier test may have left: dispatch tables and loaded
// libraries, kept arrays, callback registrations, copy reports, fonts,
// temporary files, the glBegin balance, JAWT, the debug flag, the fake's log,
// the library overrides, this thread's current context and its last error.
void fresh_state();

// Calls fresh_state before every test and gives each test a local frame of
// its own in the VM.
void install_fresh_state();
