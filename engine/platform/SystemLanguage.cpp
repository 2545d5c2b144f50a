/*
 * Converts between locale tags, language names and SystemLanguage values. One table serves the
 * lookups in both directions, and a second adds codes that are accepted as input but not given
 * back. SystemLanguageFromLocale cuts the tag into language and rest, settles Chinese by script or
 * region, then tries the main table and the aliases in turn.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

struct LanguageEntry {
  SystemLanguage language;
  const char* name;
  const char* code;  // the tag SystemLanguageCode gives
};

// The size must match the number of rows: a spare row would be zero-filled, and its null name
// would break the string comparisons below.
constexpr std::array<LanguageEntry, 44> kLanguages{{
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},
    {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},
    {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Hebrew, "Hebrew", "he"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},
    {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "no"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"},
    {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", "zh-Hans"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", "zh-Hant"},
    {SystemLanguage::Hindi, "Hindi", "hi"},
    {SystemLanguage::Unknown, "Unknown", ""},
}};

// Other ISO 639 codes that name one of the languages above.
struct Alias {
  const char* code;
  SystemLanguage language;
};
// Codes here must be lower case, since they are compared with a tag that Lower has already been
// through.
constexpr Alias kAliases[] = {
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"iw", SystemLanguage::Hebrew},        {"in", SystemLanguage::Indonesian},
    {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"eng", SystemLanguage::English},
    {"fra", SystemLanguage::French},       {"deu", SystemLanguage::German},
    {"spa", SystemLanguage::Spanish},      {"por", SystemLanguage::Portuguese},
    {"ita", SystemLanguage::Italian},      {"rus", SystemLanguage::Russian},
    {"tur", SystemLanguage::Turkish},      {"jpn", SystemLanguage::Japanese},
    {"kor", SystemLanguage::Korean},       {"zho", SystemLanguage::ChineseSimplified},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes beyond ASCII.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Traditional script: Taiwan, Hong Kong and Macau, or an explicit Hant script.
bool IsTraditionalChinese(const std::string& rest) {
  std::size_t start = 0;
  // The first part that decides wins: "hans-hk" returns false at "hans" and never looks at "hk".
  // Parts that say nothing are passed over.
  while (start <= rest.size()) {
    std::size_t end = rest.find_first_of("_-", start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(start, end - start);
    if (part == "tw" || part == "hk" || part == "mo" || part == "hant") return true;
    if (part == "cn" || part == "sg" || part == "hans") return false;
    // After the last part this is size + 1, which ends the loop.
    start = end + 1;
  }
  // With no script or region, as in plain "zh", the caller settles on simplified.
  return false;
}

}  // namespace

// For "pt_BR.UTF-8" the tag becomes "pt_br", the language "pt" and the rest "br", which gives
// Portuguese. Outside Chinese the rest has no effect.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // Drop ".codeset" and "@modifier", then split the language from the rest.
  const std::size_t cut = locale.find_first_of(".@");
  const std::string tag = Lower(locale.substr(0, cut));
  // "C" and "POSIX" are the standard locales that name no language; "C.UTF-8" ends here too, as
  // its codeset is already cut off.
  if (tag.empty() || tag == "c" || tag == "posix") return SystemLanguage::Unknown;
  const std::size_t sep = tag.find_first_of("_-");
  const std::string language = tag.substr(0, sep);
  const std::string rest = sep == std::string::npos ? std::string() : tag.substr(sep + 1);

  // This must come before the table, whose "zh" row would return plain Chinese and lose the
  // script. So this function never returns SystemLanguage::Chinese.
  if (language == "zh" || language == "zho" || language == "chi") {
    return IsTraditionalChinese(rest) ? SystemLanguage::ChineseTraditional
                                      : SystemLanguage::ChineseSimplified;
  }
  for (const LanguageEntry& entry : kLanguages) {
    // Unknown is the result when nothing matches, not a row to be matched.
    if (entry.language != SystemLanguage::Unknown && language == entry.code) return entry.language;
  }
  // "nb_NO" finds no row above and becomes Norwegian here.
  for (const Alias& alias : kAliases) {
    if (language == alias.code) return alias.language;
  }
  return SystemLanguage::Unknown;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view SystemLanguageName(SystemLanguage language) {
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.language == language) return entry.name;
  }
  return "Unknown";
}

// The match is exact, including case: "french" gives nullopt. "Unknown" is a name in the table, so
// it returns a value, which lets callers tell it from a misspelt name.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
  for (const LanguageEntry& entry : kLanguages) {
    if (name == entry.name) return entry.language;
  }
  return std::nullopt;
}

// Going back through SystemLanguageFromLocale doesn't restore every value: "zh-Hant" returns as
// ChineseTraditional, but Chinese gives "zh", which returns as ChineseSimplified.
std::string_view SystemLanguageCode(SystemLanguage language) {
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.language == language) return entry.code;
  }
  return "";
}

}  // namespace engine
