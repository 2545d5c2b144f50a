#pragma once
// ParticleSystem: CPU particles drawn as camera-facing quads. One component holds it all:
// main settings, emission (rate and bursts), shape, colour and size over
// lifetime, and the material it draws with. Simulation runs once per frame after LateUpdate
// (RenderWorld), in scaled game time unless useUnscaledTime; the random sequence is fixed by
// randomSeed, so runs repeat exactly. A scene that is not presented (Scene::presented, a
// headless run) does not step its particles: they stay as Play, Stop and Emit leave them.
//
//   auto& fire = go.AddComponent<engine::ParticleSystem>();
//   fire.startColor = engine::Color(1.0f, 0.6f, 0.1f);
//   fire.rateOverTime = 40.0f;
//   fire.startLifetime = {0.4f, 0.8f};
//   fire.material = flameMaterial;        // "Particles/Additive"
//   fire.Play();
//
// Playing state: Play starts emitting (isPlaying and isEmitting true); Stop ends
// emission at once (isPlaying false) and, with StopEmitting, the living particles finish
// their lives; a non-looping system stops by itself once its duration has passed and its
// last particle died. Deactivating the object stops and clears it; with playOnAwake it plays
// again each time it is enabled.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"

namespace engine {

// A constant (min == max) or a uniform random value between two constants.
struct MinMaxFloat {
  float min = 0.0f;
  float max = 0.0f;
  MinMaxFloat() = default;
  MinMaxFloat(float constant) : min(constant), max(constant) {}  // NOLINT: implicit on purpose
  MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
  static void Reflect(Fields<MinMaxFloat>& f);
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle of the system
  int minCount = 10;
  int maxCount = 10;
  int cycles = 1;          // repeats within one run of the system
  float interval = 0.01f;  // seconds between repeats
  static void Reflect(Fields<ParticleBurst>& f);
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Point, Sphere, Hemisphere, Cone, Circle, Box };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
  Vector3 position{0.0f};  // in the simulation space
  Vector3 velocity{0.0f};
  Color startColor;
  float startSize = 1.0f;
  float rotation = 0.0f;  // degrees about the view axis
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem : public Behaviour {
 public:
  // Main.
  float duration = 5.0f;
  bool looping = true;
  bool prewarm = false;  // a looping system starts as if it had run one duration already
  MinMaxFloat startDelay{0.0f};
  MinMaxFloat startLifetime{5.0f};
  MinMaxFloat startSpeed{5.0f};
  MinMaxFloat startSize{1.0f};
  MinMaxFloat startRotation{0.0f};
  Color startColor = Color::white;
  // With randomStartColor, each particle takes a random blend of startColor and startColor2.
  bool randomStartColor = false;
  Color startColor2 = Color::white;
  float gravityModifier = 0.0f;  // times 9.81 units/s^2 downwards
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  float simulationSpeed = 1.0f;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  bool playOnAwake = true;
  uint32_t randomSeed = 0;  // 0: taken from the object's instance id

  // Emission.
  bool emissionEnabled = true;
  float rateOverTime = 10.0f;     // particles per second
  float rateOverDistance = 0.0f;  // particles per world unit the system moves
  std::vector<ParticleBurst> bursts;

  // Shape, in the system's local space; particles start moving away from its centre (cone:
  // along +z spreading by shapeAngle degrees).
  ParticleSystemShapeType shape = ParticleSystemShapeType::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;
  Vector3 shapeBoxSize{1.0f};
  float randomizeDirection = 0.0f;  // 0: shape direction, 1: fully random

  // Over lifetime: the colour multiplies the start colour, blending from the first to the
  // second; the size curve (0..1 over the life) multiplies the start size (empty: 1).
  Color colorOverLifetimeStart = Color::white;
  Color colorOverLifetimeEnd = Color::white;
  AnimationCurve sizeOverLifetime;
  Vector3 velocityOverLifetime{0.0f};  // added velocity, units/s, in the simulation space
  float drag = 0.0f;                   // fraction of speed lost per second

  // Drawing ("Particles/..." shaders); no material draws nothing.
  Ref<Material> material;
  int sortingOrder = 0;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  // Advances the simulation (RenderWorld calls this once per frame).
  void Simulate(float dt);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && emitting_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  // Playing or still has particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Current colour and size of a particle (start values through the over-lifetime settings).
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<ParticleSystem>& f);

 private:
  template <class Fn>
  void ForTree(bool withChildren, Fn&& fn);
  void Restart();
  void EmitOne();
  float Random01();
  float Range(const MinMaxFloat& v) { return v.min + (v.max - v.min) * Random01(); }
  void StepEmission(float dt);

  std::vector<Particle> particles_;
  std::vector<int> burstsFired_;  // repeats of each burst already fired in this cycle
  float time_ = 0.0f;
  float delayLeft_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  Vector3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  uint64_t rng_ = 0;
  bool seeded_ = false;
  uint32_t seededFrom_ = 0;
};

}  // namespace engine
