// Start-up and the GDI+ allocator.
#include <windows.h>

#include <gdiplus.h>

#include <cstdlib>

#include "application.h"
#include "gdiplus_faults.h"

namespace Gdiplus {

namespace {

ULONG_PTR last_token = 0;

// No background thread runs here, so the notification hooks have nothing to do.
Status WINAPI HookNotifications(ULONG_PTR* token) {
  if (!token) return InvalidParameter;
  *token = 1;
  return Ok;
}

void WINAPI UnhookNotifications(ULONG_PTR) {}

}  // namespace

extern "C" Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                        GdiplusStartupOutput* output) {
  if (standin::TakeStartupFault()) return GenericError;
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  standin::EnsureQtApplication();
  if (output) {
    output->NotificationHook = HookNotifications;
    output->NotificationUnhook = UnhookNotifications;
  }
  *token = ++last_token;
  return Ok;
}

extern "C" void WINAPI GdiplusShutdown(ULONG_PTR) {}

namespace DllExports {

// Never null for size 0, so that null always means failure.
void* WINGDIPAPI GdipAlloc(size_t size) {
  if (standin::TakeAllocFault()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void WINGDIPAPI GdipFree(void* ptr) { std::free(ptr); }

}  // namespace DllExports
}  // namespace Gdiplus
