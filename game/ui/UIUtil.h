#pragma once
// UIUtil: a rank as the localised ordinal the screens show ("1st", "22nd", "113th").
//
//   UIUtil::AddOrdinal(3);    // the text of "rank_3"
//   UIUtil::AddOrdinal(21);   // "rank_end_with_1" with 21 as {0}
//
// 0 and negative ranks are plain digits. From 4 on: 11, 12 and 13 of every hundred take
// "rank_mod_100__11_12_13"; otherwise the last digit picks "rank_end_with_1" to "_3", and
// any other digit "rank_x".

#include <cstdint>
#include <string>

namespace game {

class UIUtil {
 public:
  static std::string AddOrdinal(int64_t num);
  // The key AddOrdinal uses for `num` ("" for num <= 0).
  static const char* OrdinalKey(int64_t num);
  // The key's text in the current language ("#####" before a language is chosen).
  static std::string Localize(const std::string& key);
  // The key's text with `arg` as {0}.
  static std::string LocalizeFormat(const std::string& key, const std::string& arg);
};

}  // namespace game
