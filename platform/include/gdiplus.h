// Tessavo's own declarations of the GDI+ subset the application uses: the
// start-up calls and the flat interface, with the platform's names, numbers and
// record layouts, so that a Windows build can use the SDK's <gdiplus.h> instead.
// The implementation lives in platform/src and draws with QPainter on QImage.
#pragma once

// As on the platform, <windows.h> comes first and declares what this builds on.
#ifndef WINAPI
#error "<gdiplus.h> needs <windows.h> before it"
#endif

// Declares a drawing library whose objects are reached through opaque handles and whose drawing
// calls report their outcome as a Status. Work runs between GdiplusStartup and GdiplusShutdown: a
// caller makes a graphics from a device context or a bitmap, adds pens, brushes, fonts and
// formats, and passes these handles to the draw calls. Create functions hand the object back
// through a pointer-to-pointer, and the caller owns it until the delete function for that kind
// takes it.
#define WINGDIPAPI WINAPI
#define GDIPCONST const

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;
typedef INT PixelFormat;

#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatCanonical 0x00200000
// The low byte is the format's index, the next byte its bits per pixel, and the flags sit above:
// 10, 0x2000 and 0x260000 make 0x26200A. GdipCreateBitmapFromScan0 compares the whole value, so a
// missing flag is enough to have the format refused.
#define PixelFormat32bppARGB \
  (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)

// Ok is zero, so a nonzero result means failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20
};
typedef Status GpStatus;

enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6
};
typedef Unit GpUnit;

// Styles are bits that combine, bold 1 with italic 2 giving 3. GdipCreateFont takes an INT because
// a mix such as bold with underline, 5, has no enumerator.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8
};

enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoClip = 0x4000
};

class RectF {
 public:
  RectF() : X(0), Y(0), Width(0), Height(0) {}
  RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};

// Opaque handle types of the flat interface. A bitmap is an image and a solid
// fill is a brush, so the derived handles convert as they do on the platform.
class GpGraphics;
// Defined, though empty, because converting a derived handle needs the complete type. There is no
// virtual destructor, so GdipDisposeImage goes through BitmapOf before it deletes.
class GpImage {};
class GpBitmap : public GpImage {};
class GpFont;
class GpFontFamily;
class GpFontCollection;
class GpBrush {};
class GpSolidFill : public GpBrush {};
class GpPen;
class GpStringFormat;

// An untyped pointer, as the Windows build's SDK (mingw-w64) declares it.
typedef void* DebugEventProc;

struct GdiplusStartupInput {
  UINT32 GdiplusVersion;
  DebugEventProc DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;

  GdiplusStartupInput(DebugEventProc callback = nullptr, BOOL suppressBackgroundThread = FALSE,
                      BOOL suppressExternalCodecs = FALSE)
      : GdiplusVersion(1),
        DebugEventCallback(callback),
        SuppressBackgroundThread(suppressBackgroundThread),
        SuppressExternalCodecs(suppressExternalCodecs) {}
};

typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef void(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook;
  NotificationUnhookProc NotificationUnhook;

  GdiplusStartupOutput() : NotificationHook(nullptr), NotificationUnhook(nullptr) {}
};

// In a 64-bit build one record takes 104 bytes; the strings and signature bytes it points to lie
// outside it.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  WCHAR* CodecName;
  WCHAR* DllName;
  WCHAR* FormatDescription;
  WCHAR* FilenameExtension;
  WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  BYTE* SigPattern;
  BYTE* SigMask;
};

// Left incomplete, so callers can pass only a pointer to it.
struct EncoderParameters;

extern "C" Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                        GdiplusStartupOutput* output);
extern "C" void WINAPI GdiplusShutdown(ULONG_PTR token);

namespace DllExports {
extern "C" {

// Can return null, which the caller must check before writing to the block.
void* WINGDIPAPI GdipAlloc(size_t size);
void WINGDIPAPI GdipFree(void* ptr);

GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics);

// The new bitmap starts fully transparent, and on failure the output pointer is left unwritten.
// Width times height may not exceed INT_MAX / 4, or 536870911: a square of 23170 passes this
// check, while one of 23171 gets OutOfMemory.
GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                              BYTE* scan0, GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image);
GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height);
// Finishes pending drawing before it reads, and answers InvalidParameter for a point outside the
// bitmap.
GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);

GpStatus WINGDIPAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus WINGDIPAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus WINGDIPAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus WINGDIPAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length,
                                   const GpFont* font, const RectF* layoutRect,
                                   const GpStringFormat* format, const GpBrush* brush);

GpStatus WINGDIPAPI GdipCreateStringFormat(INT formatAttributes, LANGID language,
                                           GpStringFormat** format);
GpStatus WINGDIPAPI GdipDeleteStringFormat(GpStringFormat* format);

// Gives FontFamilyNotFound when the named family is not installed; the generic sans-serif family
// below needs no name.
GpStatus WINGDIPAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                 GpFontFamily** family);
GpStatus WINGDIPAPI GdipGetGenericFontFamilySansSerif(GpFontFamily** family);
GpStatus WINGDIPAPI GdipDeleteFontFamily(GpFontFamily* family);
GpStatus WINGDIPAPI GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, Unit unit,
                                   GpFont** font);
GpStatus WINGDIPAPI GdipDeleteFont(GpFont* font);

GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush);
GpStatus WINGDIPAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINGDIPAPI GdipDeletePen(GpPen* pen);

// Ask for the count and the byte size here first, then pass both to GdipGetImageEncoders with a
// buffer of that size. The size covers the strings as well, so count times the record size is too
// small.
GpStatus WINGDIPAPI GdipGetImageEncodersSize(UINT* num_encoders, UINT* size);
GpStatus WINGDIPAPI GdipGetImageEncoders(UINT num_encoders, UINT size, ImageCodecInfo* encoders);
GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename,
                                        const CLSID* clsid_encoder,
                                        const EncoderParameters* encoder_params);

}  // extern "C"
}  // namespace DllExports
}  // namespace Gdiplus
