// The drawing palette (one font, three brushes, three pens) that every frame
// borrows, and the current drawing target that all drawing goes to. The palette
// is created once before the window exists and released once after the message
// loop; nothing changes it in between. An entry is null when its object could
// not be allocated, and holds a null handle when GDI+ could not create it.
#pragma once

#include "frame/drawing_objects.h"

extern FontObject* FontSmall;
extern BrushObject* BrushRed;
extern BrushObject* BrushBlue;
extern BrushObject* BrushBlack;
extern PenObject* PenDarkGrey;
extern PenObject* PenRed;
extern PenObject* PenGreen;

// Normally the back buffer's graphics; the image export points it elsewhere for one command.
extern GraphicsObject* g_target;

void CreatePalette();
void DeletePalette();

// The handle of an entry, null for a missing entry, as the drawing calls take it.
inline Gdiplus::GpFont* HandleOf(const FontObject* font) { return font ? font->handle : nullptr; }
inline Gdiplus::GpSolidFill* HandleOf(const BrushObject* brush) {
  return brush ? brush->handle : nullptr;
}
