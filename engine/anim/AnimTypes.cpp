/*
 * Fills the reflection registry with the animation module's names: first its enums, each value
 * paired with a string, then its asset and component classes. It keeps no state of its own and
 * runs straight through, so the strings here are the spellings that name-based lookups have to
 * match.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralHumanoid.h"
#include "engine/core/Reflection.h"

namespace engine {

void RegisterAnimationTypes() {
  using PT = AnimatorControllerParameterType;
  RegisterEnum<PT>(
      {{"Float", PT::Float}, {"Int", PT::Int}, {"Bool", PT::Bool}, {"Trigger", PT::Trigger}});
  using CM = AnimatorConditionMode;
  // The pairs are written by hand: a value added to the enum has no registered name until it gets
  // a pair here.
  RegisterEnum<CM>({{"If", CM::If},
                    {"IfNot", CM::IfNot},
                    {"Greater", CM::Greater},
                    {"Less", CM::Less},
                    {"Equals", CM::Equals},
                    {"NotEqual", CM::NotEqual}});
  RegisterEnum<AnimatorUpdateMode>({{"Normal", AnimatorUpdateMode::Normal},
                                    {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics},
                                    {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  RegisterEnum<HumanoidMotion>({{"Idle", HumanoidMotion::Idle},
                                {"Run", HumanoidMotion::Run},
                                {"Jump", HumanoidMotion::Jump},
                                {"Fall", HumanoidMotion::Fall},
                                {"Climb", HumanoidMotion::Climb},
                                {"Dance", HumanoidMotion::Dance},
                                {"Die", HumanoidMotion::Die}});
  // The string is the key, so a class can be renamed in C++ without changing it.
  RegisterType<AnimationClip>("AnimationClip");
  RegisterType<AnimatorController>("AnimatorController");
  RegisterType<Animator>("Animator");
  RegisterType<ProceduralHumanoid>("ProceduralHumanoid");
}

}  // namespace engine
