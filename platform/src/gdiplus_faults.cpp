/*
 * Keeps the injected faults in globals that tests set and GDI+ calls ask about. Taking the startup
 * fault clears it; the listed allocation indices and the hidden family last until replaced or
 * reset.
 */
#include "gdiplus_faults.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "faults.h"
#include "standin/testing.h"

namespace standin {

namespace {

bool fail_next_startup = false;
std::vector<int> failing_allocs;
int alloc_calls = 0;
QString hidden_family;

}  // namespace

bool TakeStartupFault() { return std::exchange(fail_next_startup, false); }

bool TakeAllocFault() {
  if (failing_allocs.empty()) return false;
  // Counted from zero since the last FailGdipAllocCalls: {0, 2} fails the first and third calls.
  const int index = alloc_calls++;
  return std::find(failing_allocs.begin(), failing_allocs.end(), index) != failing_allocs.end();
}

bool IsFamilyHidden(const QString& family) {
  return !hidden_family.isEmpty() && family.compare(hidden_family, Qt::CaseInsensitive) == 0;
}

void ResetGdiplusFaults() {
  fail_next_startup = false;
  // The counter can stay: it stands still while the list is empty, and FailGdipAllocCalls zeroes
  // it.
  failing_allocs.clear();
  hidden_family.clear();
  testing::FailKeptDrawing(0, 0);
}

}  // namespace standin

namespace standin::testing {

void FailNextGdiplusStartup() { fail_next_startup = true; }

void FailGdipAllocCalls(std::vector<int> indices) {
  failing_allocs = std::move(indices);
  alloc_calls = 0;
}

void HideFontFamily(std::u16string family) { hidden_family = QString::fromStdU16String(family); }

}  // namespace standin::testing
