#pragma once
// Composite formatting of texts with numbered placeholders, as locale tables and counters
// write them: "{0}" is the first argument, "{1,-6}" the second left-aligned in 6 characters,
// "{{" and "}}" are literal braces.
//
//   FormatComposite("Level {0}", {"12"});               // "Level 12"
//   FormatComposite("{0}/{1}", FormatArgs(3, 10));     // "3/10"
//   FormatComposite("{1}", {"a"});                      // nullopt: no second argument
//
// The arguments are already texts; a format string after a colon ("{0:N2}") is not supported
// and makes the text not fit, like a malformed brace or an index past the arguments. Widths
// count UTF-8 code points.

#include <charconv>
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game {

std::optional<std::string> FormatComposite(std::string_view format,
                                           std::span<const std::string> args);
inline std::optional<std::string> FormatComposite(std::string_view format,
                                                  std::initializer_list<std::string> args) {
  return FormatComposite(format, std::span<const std::string>(args.begin(), args.size()));
}

// One argument as text: strings as they are, integers in decimal, booleans "True"/"False",
// floating-point numbers in their shortest exact form ("1.5", "0.1").
inline std::string ToFormatArg(std::string_view text) { return std::string(text); }
inline std::string ToFormatArg(const char* text) { return std::string(text); }
inline std::string ToFormatArg(const std::string& text) { return text; }
inline std::string ToFormatArg(bool value) { return value ? "True" : "False"; }
template <std::integral T>
requires(!std::is_same_v<T, bool>) std::string ToFormatArg(T value) {
  return std::to_string(value);
}
template <std::floating_point T>
std::string ToFormatArg(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <class... Args>
std::vector<std::string> FormatArgs(const Args&... args) {
  return {ToFormatArg(args)...};
}

}  // namespace game
