// The text half of the test-only access in standin/testing.h.
#include "gdiplus_text_switches.h"

#include "standin/testing.h"

namespace standin {

bool text_through_qpainter = false;
bool stamp_with_base_instructions = false;

void testing::DrawTextThroughQPainter(bool on) { text_through_qpainter = on; }
void testing::StampTextWithBaseInstructions(bool on) { stamp_with_base_instructions = on; }

}  // namespace standin
