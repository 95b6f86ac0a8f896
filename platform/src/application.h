// The one QApplication of the process, shared by the window and GDI+ halves.
#pragma once

namespace standin {
// Creates the process's QApplication on first use, with the program name
// from SetCommandLine alone. Without a display it says so in one line on
// standard error and ends the process with status 1.
void EnsureQtApplication();
void SetCommandLine(int argc, char** argv);  // called by main() before anything else
// SIGTERM, SIGINT and SIGHUP post WM_QUIT, so that the program's own
// shutdown runs; a second one while it does ends the process at once.
void QuitOnTerminationSignals();
}  // namespace standin
