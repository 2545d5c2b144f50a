/*
 * Expands numbered placeholders in one left-to-right pass, copying other text as it stands and
 * appending each argument, padded to its width, to one output string. A malformed brace or an
 * index past the arguments ends the pass with nullopt, so partly expanded text is never returned.
 * Inserted arguments are not scanned again, so braces inside them stay literal.
 */
#include "game/foundation/CompositeFormat.h"

#include <cstddef>

namespace game {

namespace {

std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // as 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> FormatComposite(std::string_view format,
                                           std::span<const std::string> args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t i = 0;
  const std::size_t n = format.size();
  auto skipSpaces = [&] {
    while (i < n && format[i] == ' ') ++i;
  };
  while (i < n) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return std::nullopt;  // a lone closing brace
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    ++i;
    if (i >= n || !IsDigit(format[i])) return std::nullopt;
    std::size_t index = 0;
    while (i < n && IsDigit(format[i])) {
      index = index * 10 + static_cast<std::size_t>(format[i] - '0');
      // Tested after every digit, so index is at most 1000000 before the next multiplication and a
      // long run of digits can't overflow.
      if (index > 1000000) return std::nullopt;
      ++i;
    }
    skipSpaces();
    long width = 0;
    if (i < n && format[i] == ',') {
      ++i;
      skipSpaces();
      bool left = false;
      if (i < n && format[i] == '-') {
        left = true;
        ++i;
      }
      if (i >= n || !IsDigit(format[i])) return std::nullopt;
      while (i < n && IsDigit(format[i])) {
        width = width * 10 + (format[i] - '0');
        if (width > 1000000) return std::nullopt;
        ++i;
      }
      if (left) width = -width;
      skipSpaces();
    }
    if (i >= n || format[i] != '}') return std::nullopt;  // unclosed, or a ":format" part
    ++i;
    if (index >= args.size()) return std::nullopt;
    const std::string& arg = args[index];
    const std::size_t length = CodePoints(arg);
    // For "{0,-6}" and "abc", width is -6 and pad is 6 - 3 = 3, added after the text. A longer
    // argument is not cut.
    const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width) > length
                                ? static_cast<std::size_t>(width < 0 ? -width : width) - length
                                : 0;
    if (width > 0) out.append(pad, ' ');
    out += arg;
    if (width < 0) out.append(pad, ' ');
  }
  return out;
}

}  // namespace game
