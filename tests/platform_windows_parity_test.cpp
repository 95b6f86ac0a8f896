// Where the stand-in's declarations once differed from those of the Windows
// build's SDK (mingw-w64) without either build failing: the types, names and
// signatures below are the SDK's, so code written against the stand-in means
// the same there.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <cstring>
#include <new>
#include <type_traits>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

#if defined(GET_X_LPARAM) || defined(GET_Y_LPARAM)
#error "the message crackers belong to <windowsx.h>, not <windows.h>"
#endif

// Pointer-sized integers are long long there; long would pick other overloads and templates.
static_assert(std::is_same_v<LONG_PTR, long long>);
static_assert(std::is_same_v<UINT_PTR, unsigned long long>);
static_assert(std::is_same_v<ULONG_PTR, unsigned long long>);
static_assert(std::is_same_v<SIZE_T, ULONG_PTR>);
static_assert(std::is_same_v<WPARAM, UINT_PTR>);
static_assert(std::is_same_v<LPARAM, LONG_PTR>);
static_assert(std::is_same_v<LRESULT, LONG_PTR>);
static_assert(std::is_same_v<decltype(MAKELPARAM(1, 2)), LPARAM>);
// The platform's 32-bit long is an int here.
static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
static_assert(std::is_same_v<::UINT32, unsigned int>);

// A cursor handle is an icon handle.
static_assert(std::is_same_v<HCURSOR, HICON>);

// Records carry their tag names.
static_assert(std::is_same_v<POINT, tagPOINT> && std::is_same_v<RECT, tagRECT>);
static_assert(std::is_same_v<MSG, tagMSG> && std::is_same_v<PAINTSTRUCT, tagPAINTSTRUCT>);
static_assert(std::is_same_v<WNDCLASSA, tagWNDCLASSA>);
static_assert(std::is_same_v<CREATESTRUCTA, tagCREATESTRUCTA>);
static_assert(std::is_same_v<MINMAXINFO, tagMINMAXINFO>);
static_assert(std::is_same_v<CLSID, _GUID>);

// GDI+: an untyped debug callback, writable codec strings, a font unit that is a Unit.
static_assert(std::is_same_v<DebugEventProc, void*>);
static_assert(std::is_same_v<decltype(ImageCodecInfo::MimeType), WCHAR*>);
static_assert(std::is_same_v<decltype(ImageCodecInfo::CodecName), WCHAR*>);
static_assert(std::is_same_v<decltype(ImageCodecInfo::SigPattern), BYTE*>);
static_assert(
    std::is_same_v<decltype(&GdipCreateFont),
                   GpStatus(WINGDIPAPI*)(const GpFontFamily*, REAL, INT, Unit, GpFont**)>);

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
