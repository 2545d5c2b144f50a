/*
 * Registers the render module's enums and object types under text names in one function. The enums
 * come first, then the assets and components, each under the same spelling as its C++ name. The
 * lists are written out by hand, so a new enumerator or component gets a name here only when
 * someone adds a line for it.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

void RegisterRenderTypes() {
  // Each pair ties a text to an enumerator, and the texts match the enumerators' spelling.
  // Renaming one in C++ leaves the text as it is, so content that uses the old text is unaffected
  // until the string changes too.
  RegisterEnum<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                  {"SolidColor", CameraClearFlags::SolidColor},
                                  {"Depth", CameraClearFlags::Depth},
                                  {"Nothing", CameraClearFlags::Nothing}});
  RegisterEnum<LightType>({{"Directional", LightType::Directional}});
  RegisterEnum<LightShadows>(
      {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
  RegisterEnum<ShadowCastingMode>({{"Off", ShadowCastingMode::Off}, {"On", ShadowCastingMode::On}});
  RegisterEnum<ParticleSystemSimulationSpace>({{"Local", ParticleSystemSimulationSpace::Local},
                                               {"World", ParticleSystemSimulationSpace::World}});
  RegisterEnum<ParticleSystemShapeType>({{"Point", ParticleSystemShapeType::Point},
                                         {"Sphere", ParticleSystemShapeType::Sphere},
                                         {"Hemisphere", ParticleSystemShapeType::Hemisphere},
                                         {"Cone", ParticleSystemShapeType::Cone},
                                         {"Circle", ParticleSystemShapeType::Circle},
                                         {"Box", ParticleSystemShapeType::Box}});
  RegisterEnum<FilterMode>({{"Point", FilterMode::Point},
                            {"Bilinear", FilterMode::Bilinear},
                            {"Trilinear", FilterMode::Trilinear}});
  RegisterEnum<TextureWrapMode>(
      {{"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}});

  // The string is the type's registered name and is separate from the C++ class name in the
  // template argument, so the two have to be kept in step by hand.
  RegisterType<Mesh>("Mesh");
  RegisterType<Texture2D>("Texture2D");
  RegisterType<Material>("Material");
  RegisterType<Camera>("Camera");
  RegisterType<Light>("Light");
  RegisterType<BlobShadow>("BlobShadow");
  RegisterType<MeshFilter>("MeshFilter");
  RegisterType<MeshRenderer>("MeshRenderer");
  RegisterType<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  RegisterType<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
