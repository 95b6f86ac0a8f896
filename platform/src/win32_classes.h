// Registered window classes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace standin {

// What a window keeps of its class: the registration may be forgotten while it lives.
struct WindowClass {
  std::string name;
  ATOM atom;
  UINT style;
  WNDPROC procedure;
  HINSTANCE instance;
  std::optional<WORD> menu;  // the class's menu, when named by an integer resource
};

// The class registered under this name (compared as the platform does, ignoring
// case) or this atom; null when there is none.
const WindowClass* FindClass(LPCSTR name);
void ForgetClasses();

}  // namespace standin
