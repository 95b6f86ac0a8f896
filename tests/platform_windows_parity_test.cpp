// Where the stand-in once behaved otherwise than the Windows build's SDK
// declares; the declarations themselves are checked in the header below.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <cstring>
#include <new>

#include "platform_windows_declarations.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The record's own constructor clears it: a caller may read it without a start-up.
TEST(WindowsParity, StartupOutputStartsWithoutHooks) {
  alignas(GdiplusStartupOutput) unsigned char storage[sizeof(GdiplusStartupOutput)];
  std::memset(storage, 0xA5, sizeof storage);
  const auto* output = new (storage) GdiplusStartupOutput;
  EXPECT_EQ(output->NotificationHook, nullptr);
  EXPECT_EQ(output->NotificationUnhook, nullptr);
}

// Start-up still hands out both hooks through the constructed record.
TEST(WindowsParity, StartupFillsTheOutputHooks) {
  GdiplusStartupInput input;
  GdiplusStartupOutput output;
  ULONG_PTR token = 0;
  ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
  ASSERT_NE(output.NotificationHook, nullptr);
  ASSERT_NE(output.NotificationUnhook, nullptr);
  ULONG_PTR hook_token = 0;
  EXPECT_EQ(output.NotificationHook(&hook_token), Ok);
  output.NotificationUnhook(hook_token);
  GdiplusShutdown(token);
}

}  // namespace
