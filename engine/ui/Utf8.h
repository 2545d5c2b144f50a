#pragma once
// UTF-8 helpers for the interface's texts: decoding to code points, and the byte offsets of
// code point boundaries (a caret moves by code points, never inside one).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Utf8 {

// Code points of `text`; a malformed sequence becomes U+FFFD and decoding goes on.
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codepoint);
std::string Encode(std::u32string_view codepoints);
// Number of code points.
std::size_t Length(std::string_view text);
// Byte offset of the code point `index` (the size of the text past the end).
std::size_t Offset(std::string_view text, std::size_t index);

}  // namespace engine::Utf8
