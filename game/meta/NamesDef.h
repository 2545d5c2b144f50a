#pragma once
// NamesDef: the authored first names of the AI opponents, each tagged with the sex of the
// runner look it suits. The round controller deals out the whole list (GetNames(Neutral)).
//
//   {"asset": "NamesDef", "name": "Names", "names": [{"name": "Ann", "sex": "Female"}]}
//   std::string n = names->GetName(NameSex::Male);  // a Male or Neutral name

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace game {

enum class NameSex : int32_t { Male = 0, Female = 1, Neutral = 2 };

const char* ToString(NameSex sex);

struct NameDef {
  std::string name;
  NameSex sex = NameSex::Neutral;

  static void Reflect(engine::Fields<NameDef>& f);
};

class NamesDef : public engine::Object {
 public:
  std::vector<NameDef> names;

  // Every name that fits a runner of `skinSex`, in list order; Neutral gives them all.
  std::vector<std::string> GetNames(NameSex skinSex) const;
  // One fitting name at random; "Ethan" with a warning when none fits.
  std::string GetName(NameSex skinSex) const;

  static void Reflect(engine::Fields<NamesDef>& f);
  static void RegisterTypes();

 private:
  static bool IsValidSkinForName(NameSex skinSex, NameSex nameSex) {
    return skinSex == NameSex::Neutral || nameSex == NameSex::Neutral || skinSex == nameSex;
  }
};

}  // namespace game
