#pragma once

// Prepares a Windows process for the application module and runs it: attaches to the parent's console (or,
// under a debugger, opens a console of its own with the standard streams on it), initialises COM for this
// apartment-threaded UI thread, and calls entry with the command line in UTF-8, program name first. Answers
// entry's exit code.
int runHostProcess(int (*entry)(int argc, char** argv));
