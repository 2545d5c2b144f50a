/*
 * Makes the interface module known to the engine's reflection and animation by name.
 * RegisterUiTypes first pairs enum values with strings, then names the component and asset
 * classes, and last gives the animation system getter and setter pairs for the properties that
 * clips may drive. These pairs work on the live object passed to them and keep no state of their
 * own. Nothing here runs by itself: the function has to be called before anything looks these
 * names up.
 */
#include "engine/ui/UiTypes.h"

#include "engine/anim/AnimatableProperty.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void RegisterUiTypes() {
  // The strings are written out by hand, and the compiler does not check them against the
  // enumerators. Adding or renaming an enumerator therefore needs the same edit in its list.
  RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                            {"UpperCenter", TextAnchor::UpperCenter},
                            {"UpperRight", TextAnchor::UpperRight},
                            {"MiddleLeft", TextAnchor::MiddleLeft},
                            {"MiddleCenter", TextAnchor::MiddleCenter},
                            {"MiddleRight", TextAnchor::MiddleRight},
                            {"LowerLeft", TextAnchor::LowerLeft},
                            {"LowerCenter", TextAnchor::LowerCenter},
                            {"LowerRight", TextAnchor::LowerRight}});
  RegisterEnum<FontStyle>({{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}});
  RegisterEnum<HorizontalWrapMode>(
      {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  // Words such as Overflow, None, UpperLeft and Horizontal occur in more than one list; the
  // template argument says which enum each list belongs to.
  RegisterEnum<VerticalWrapMode>(
      {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  RegisterEnum<Image::Type>({{"Simple", Image::Type::Simple},
                             {"Sliced", Image::Type::Sliced},
                             {"Filled", Image::Type::Filled}});
  RegisterEnum<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                   {"Vertical", Image::FillMethod::Vertical},
                                   {"Radial360", Image::FillMethod::Radial360}});
  RegisterEnum<CanvasScaler::ScreenMatchMode>(
      {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
       {"Expand", CanvasScaler::ScreenMatchMode::Expand},
       {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
  RegisterEnum<CanvasScaler::ScaleMode>(
      {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
       {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
  // The enum is declared in Selectable, the base class of Toggle; Toggle's own transition for the
  // check mark is a separate enum, registered next.
  RegisterEnum<Selectable::Transition>(
      {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
  RegisterEnum<Toggle::ToggleTransition>(
      {{"None", Toggle::ToggleTransition::None}, {"Fade", Toggle::ToggleTransition::Fade}});
  RegisterEnum<InputField::ContentType>({{"Standard", InputField::ContentType::Standard},
                                         {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                         {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                         {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                         {"Password", InputField::ContentType::Password}});
  RegisterEnum<ContentSizeFitter::FitMode>(
      {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
       {"MinSize", ContentSizeFitter::FitMode::MinSize},
       {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  RegisterEnum<GridLayoutGroup::Corner>({{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                         {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                         {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                         {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
  RegisterEnum<GridLayoutGroup::Axis>({{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                       {"Vertical", GridLayoutGroup::Axis::Vertical}});
  RegisterEnum<GridLayoutGroup::Constraint>(
      {{"Flexible", GridLayoutGroup::Constraint::Flexible},
       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  RegisterEnum<ScrollRect::MovementType>({{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                          {"Elastic", ScrollRect::MovementType::Elastic},
                                          {"Clamped", ScrollRect::MovementType::Clamped}});

  // Each string repeats its class name, again by hand. Some classes, such as InputCaret and
  // HorizontalLayoutGroup, have no include under their own name and come in through the headers
  // above.
  RegisterType<Font>("Font");
  RegisterType<Sprite>("Sprite");
  RegisterType<RectTransform>("RectTransform");
  RegisterType<Canvas>("Canvas");
  RegisterType<CanvasScaler>("CanvasScaler");
  RegisterType<CanvasGroup>("CanvasGroup");
  RegisterType<Image>("Image");
  RegisterType<RawImage>("RawImage");
  RegisterType<Text>("Text");
  RegisterType<Mask>("Mask");
  RegisterType<Button>("Button");
  RegisterType<Toggle>("Toggle");
  RegisterType<ToggleGroup>("ToggleGroup");
  RegisterType<InputField>("InputField");
  RegisterType<InputCaret>("InputCaret");
  RegisterType<LayoutElement>("LayoutElement");
  RegisterType<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  RegisterType<VerticalLayoutGroup>("VerticalLayoutGroup");
  RegisterType<GridLayoutGroup>("GridLayoutGroup");
  RegisterType<ContentSizeFitter>("ContentSizeFitter");
  RegisterType<ScrollRect>("ScrollRect");
  RegisterType<EventSystem>("EventSystem");

  // What animation clips may drive: fades, tints, gauges, slides.
  using P = AnimatableProperties;
  // Writing the field is enough: UiSystem reads alpha again on each walk, so a fade shows in the
  // next overlay built, for the group's whole subtree.
  P::RegisterFloat<CanvasGroup>(
      "CanvasGroup", "alpha", [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, float a) { g.alpha = a; });
  // Written once against Graphic and shared by three registrations, which works because Image and
  // Text derive from it. Each component name still needs its own entry, although all three reach
  // the same color field.
  auto color = [](Graphic& g) { return g.color; };
  auto setColor = [](Graphic& g, const Color& c) { g.color = c; };
  P::RegisterColor<Graphic>("Graphic", "color", color, setColor);
  P::RegisterColor<Image>("Image", "color", color, setColor);
  P::RegisterColor<Text>("Text", "color", color, setColor);
  // The value is stored as it comes, with no clamping at this point: a curve that overshoots to
  // 1.1 writes 1.1.
  P::RegisterFloat<Image>(
      "Image", "fillAmount", [](Image& i) { return i.fillAmount; },
      [](Image& i, float f) { i.fillAmount = f; });
  // Vectors of the rectangle; z is the local position's depth (and unused for the size).
  P::RegisterVector3<RectTransform>(
      "RectTransform", "anchoredPosition",
      [](RectTransform& r) { return Vector3(r.anchoredPosition(), r.localPosition().z); },
      [](RectTransform& r, const Vector3& v) {
        // Goes first, because the depth write below passes x and y back in. They have to be read
        // after this call, or the old place would be restored.
        r.SetAnchoredPosition({v.x, v.y});
        // Skips the second write when the depth is unchanged: for (10, 20, 0) on a rectangle
        // already at z = 0, only the anchored position is set. The exact comparison fits, as the
        // getter hands out this same z.
        if (r.localPosition().z != v.z) {
          r.SetLocalPosition({r.localPosition().x, r.localPosition().y, v.z});
        }
      });
  P::RegisterVector3<RectTransform>(
      "RectTransform", "sizeDelta", [](RectTransform& r) { return Vector3(r.sizeDelta(), 0.0f); },
      [](RectTransform& r, const Vector3& v) {
        // Drops z, which the getter always reports as 0: (200, 50, 7) sets a size delta of 200 by
        // 50.
        r.SetSizeDelta({v.x, v.y});
      });
}

}  // namespace engine
