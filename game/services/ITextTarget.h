#pragma once
// ITextTarget: a text element of the interface that other components write to (LocalizedText
// writes its localised text through it). UI text components implement it beside their own API.
//
//   class TextWrapper : public engine::Behaviour, public game::ITextTarget {
//    public:
//     void SetText(std::string text) override { ... }
//   };

#include <string>

namespace game {

class ITextTarget {
 public:
  virtual ~ITextTarget() = default;
  virtual void SetText(std::string text) = 0;
};

}  // namespace game
