// The declarations the stand-in shares with the Windows build's SDK
// (mingw-w64) where the two once differed without either build failing:
// compiled into the parity test against the stand-in, and by a test of its
// own against the SDK, so both sides are held to the same lines.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <type_traits>

namespace windows_parity {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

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

// The wide box and the code page conversion that feeds it.
static_assert(std::is_same_v<decltype(&MessageBoxW), int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT)>);
static_assert(std::is_same_v<decltype(&MultiByteToWideChar),
                             int(WINAPI*)(UINT, DWORD, LPCCH, int, LPWSTR, int)>);

// The dialog calls: INT_PTR is pointer-sized, and the texts are wide.
static_assert(std::is_same_v<INT_PTR, long long>);
static_assert(std::is_same_v<decltype(&DialogBoxParamW),
                             INT_PTR(WINAPI*)(HINSTANCE, LPCWSTR, HWND, DLGPROC, LPARAM)>);
static_assert(std::is_same_v<DLGPROC, INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM)>);
static_assert(std::is_same_v<decltype(&GetDlgItemTextW), UINT(WINAPI*)(HWND, int, LPWSTR, int)>);
static_assert(std::is_same_v<decltype(&SetDlgItemTextW), BOOL(WINAPI*)(HWND, int, LPCWSTR)>);
static_assert(WM_INITDIALOG == 0x0110 && WM_NEXTDLGCTL == 0x0028 && EN_CHANGE == 0x0300);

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

}  // namespace windows_parity
