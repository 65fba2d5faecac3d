// A 5x7 bitmap font of the editing build's own, for the overlay's few lines of text: digits,
// capital letters (small ones are drawn as capitals) and the punctuation of positions, paths and
// compiler messages. Any other character is drawn as an open box.
#pragma once

#include <cstdint>

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;

// The glyph of a character: kGlyphRows rows, top first; bit 4 of a row is its leftmost column.
const std::uint8_t* glyphOf(char c);
