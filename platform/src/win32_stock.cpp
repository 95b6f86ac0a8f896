// The process's module handle and the stock icon, cursor and brush. Nothing is
// drawn with them here (the window frame belongs to the window manager), so
// each is a distinct non-null handle and nothing more.
#include <windows.h>

namespace {

int process_module;
int application_icon;
int arrow_cursor;
int white_brush;

}  // namespace

HINSTANCE WINAPI GetModuleHandleA(LPCSTR module_name) {
  // The program is one module: no other name is loaded.
  return module_name ? nullptr : reinterpret_cast<HINSTANCE>(&process_module);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (instance || name != IDI_APPLICATION) return nullptr;
  return reinterpret_cast<HICON>(&application_icon);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || name != IDC_ARROW) return nullptr;
  return reinterpret_cast<HCURSOR>(&arrow_cursor);
}

HGDIOBJ WINAPI GetStockObject(int object) { return object == WHITE_BRUSH ? &white_brush : nullptr; }
