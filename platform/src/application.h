// The one QApplication of the process, shared by the window and GDI+ halves.
#pragma once

namespace standin {
// Creates the process's QApplication on first use (argc/argv from SetCommandLine or empty).
void EnsureQtApplication();
void SetCommandLine(int argc, char** argv);  // called by main() before anything else
}  // namespace standin
