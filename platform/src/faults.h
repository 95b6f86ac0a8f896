// Each half of the stand-in undoes its own injected faults for testing::ResetFaults.
#pragma once

namespace standin {
void ResetWindowFaults();
void ResetGdiplusFaults();
}  // namespace standin
