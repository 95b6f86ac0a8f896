// Right-aligned columns of a plain-text table, measured in characters rather
// than bytes so that translated headings line up too.
#pragma once

#include <string>

size_t Characters(const std::string& text);
// The text right-aligned in width characters, or after one blank when longer.
std::string Column(const std::string& text, size_t width);
