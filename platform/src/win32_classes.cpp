/*
 * Keeps the registered window classes in one process-wide list, searched in order by name or atom.
 * RegisterClassA asks FindClass before it adds an entry, so no two classes share a name, even in
 * different case.
 */
#include "win32_classes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

namespace standin {

namespace {

constexpr ATOM kFirstAtom = 0xC000;

// Held by pointer so that a class FindClass returned stays put when the list grows; ForgetClasses
// ends its life.
std::vector<std::unique_ptr<WindowClass>> classes;

bool SameName(const std::string& a, const char* b) {
  return std::equal(a.begin(), a.end(), b, b + std::strlen(b), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

const WindowClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (const auto& c : classes) {
    // An atom comes as a small integer in the pointer itself, so it must be recognised before the
    // name is read as text.
    if (IS_INTRESOURCE(name) ? c->atom == LOWORD(name) : SameName(c->name, name)) return c.get();
  }
  return nullptr;
}

void ForgetClasses() { classes.clear(); }

}  // namespace standin

ATOM WINAPI RegisterClassA(const WNDCLASSA* window_class) {
  if (!window_class || !window_class->lpfnWndProc || !window_class->lpszClassName ||
      IS_INTRESOURCE(window_class->lpszClassName) || !*window_class->lpszClassName) {
    return 0;
  }
  if (standin::FindClass(window_class->lpszClassName)) return 0;
  auto c = std::make_unique<standin::WindowClass>();
  c->name = window_class->lpszClassName;
  // The first class gets 0xC000, the third 0xC002. Numbers stay unique since entries leave only
  // all together.
  c->atom = static_cast<ATOM>(standin::kFirstAtom + standin::classes.size());
  c->style = window_class->style;
  c->procedure = window_class->lpfnWndProc;
  c->instance = window_class->hInstance;
  if (window_class->lpszMenuName && IS_INTRESOURCE(window_class->lpszMenuName)) {
    c->menu = LOWORD(window_class->lpszMenuName);
  }
  const ATOM atom = c->atom;
  standin::classes.push_back(std::move(c));
  return atom;
}
