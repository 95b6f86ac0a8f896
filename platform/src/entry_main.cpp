// The process entry of the Linux build: Qt gets the program name alone, the
// application gets WinMain as on the platform.
#include <windows.h>

#include <string>

#include "application.h"

int main(int argc, char** argv) {
  standin::SetCommandLine(argc, argv);
  standin::QuitOnTerminationSignals();
  // WinMain's command line holds the arguments after the program name.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, command_line.data(), SW_SHOWDEFAULT);
}
