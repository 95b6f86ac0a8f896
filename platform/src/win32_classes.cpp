#include "win32_classes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

namespace standin {

namespace {

constexpr ATOM kFirstAtom = 0xC000;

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
    if (IS_INTRESOURCE(name) ? c->atom == LOWORD(name) : SameName(c->name, name)) return c.get();
  }
  return nullptr;
}

void ForgetClasses() { classes.clear(); }

}  // namespace standin

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  if (!wndClass || !wndClass->lpfnWndProc || !wndClass->lpszClassName ||
      IS_INTRESOURCE(wndClass->lpszClassName) || !*wndClass->lpszClassName) {
    return 0;
  }
  if (standin::FindClass(wndClass->lpszClassName)) return 0;
  auto c = std::make_unique<standin::WindowClass>();
  c->name = wndClass->lpszClassName;
  c->atom = static_cast<ATOM>(standin::kFirstAtom + standin::classes.size());
  c->style = wndClass->style;
  c->procedure = wndClass->lpfnWndProc;
  c->instance = wndClass->hInstance;
  if (wndClass->lpszMenuName && IS_INTRESOURCE(wndClass->lpszMenuName)) {
    c->menu = LOWORD(wndClass->lpszMenuName);
  }
  const ATOM atom = c->atom;
  standin::classes.push_back(std::move(c));
  return atom;
}
