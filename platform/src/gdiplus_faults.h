// The GDI+ faults a test has injected, as the calls that obey them see them.
#pragma once

#include <QString>

namespace standin {

// True once after FailNextGdiplusStartup.
bool TakeStartupFault();
// Counts one GdipAlloc call; true when the test listed it.
bool TakeAllocFault();
bool IsFamilyHidden(const QString& family);

}  // namespace standin
