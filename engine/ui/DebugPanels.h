#pragma once
// Developer panels that code outside the engine adds to the F1 overlay, drawn through a small
// immediate-mode interface so that callers never see Dear ImGui.
//
//   int id = engine::DebugPanels::Add("Localisation", [this](engine::DebugUi& ui) {
//     ui.BeginRow("Lang :");
//     if (ui.Button("fr", engine::Color::white)) SetLanguage(...);
//     ui.EndRow();
//   });
//   engine::DebugPanels::Remove(id);   // when the owner goes

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// The calls a panel makes while it is drawn. Everything in one panel goes in its own window.
class DebugUi {
 public:
  virtual ~DebugUi() = default;
  // A horizontal, boxed row starting with `label`; the calls up to EndRow go side by side.
  virtual void BeginRow(const std::string& label) = 0;
  virtual void EndRow() = 0;
  // True in the frame it was pressed.
  virtual bool Button(const std::string& caption, const Color& textColor) = 0;
  virtual void Text(const std::string& text) = 0;
};

class DebugPanels {
 public:
  using Draw = std::function<void(DebugUi&)>;
  struct Panel {
    int id;
    std::string name;
    Draw draw;
  };
  static int Add(std::string name, Draw draw);
  static void Remove(int id);
  static const std::vector<Panel>& panels() { return list(); }

 private:
  static std::vector<Panel>& list() {
    static std::vector<Panel> panels;
    return panels;
  }
};

}  // namespace engine
