// How a test has text drawn, so that it can compare the ways: set through
// standin/testing.h, read for every label drawn.
#pragma once

namespace standin {

// Text goes through QPainter's glyph blits instead of being stamped.
extern bool text_through_qpainter;
// Stamped text is blended with the instructions every x86-64 processor has,
// even where wider ones are there.
extern bool stamp_with_base_instructions;

}  // namespace standin
