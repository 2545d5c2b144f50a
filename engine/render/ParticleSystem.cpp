/*
 * Runs a particle effect on the CPU, from spawning to the colour and size that are read back for
 * each particle. Play goes through Restart, which resets the clock, burst counters and delay; from
 * then on Simulate moves the living particles, drops the expired ones and lets StepEmission add
 * new ones through Emit and EmitOne. The playing, emitting and paused flags decide which of these
 * steps run. Random choices draw from one generator per system, so adding, removing or reordering
 * draws changes what a given seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void MinMaxFloat::Reflect(Fields<MinMaxFloat>& f) {
  f("min", &MinMaxFloat::min);
  f("max", &MinMaxFloat::max);
}

void ParticleBurst::Reflect(Fields<ParticleBurst>& f) {
  f("time", &ParticleBurst::time);
  f("minCount", &ParticleBurst::minCount);
  f("maxCount", &ParticleBurst::maxCount);
  f("cycles", &ParticleBurst::cycles);
  f("interval", &ParticleBurst::interval);
}

// Lists the settings only; run state such as the living particles, the clock and the flags is left
// out.
void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
  f("duration", &ParticleSystem::duration);
  f("looping", &ParticleSystem::looping);
  f("prewarm", &ParticleSystem::prewarm);
  f("startDelay", &ParticleSystem::startDelay);
  f("startLifetime", &ParticleSystem::startLifetime);
  f("startSpeed", &ParticleSystem::startSpeed);
  f("startSize", &ParticleSystem::startSize);
  f("startRotation", &ParticleSystem::startRotation);
  f("startColor", &ParticleSystem::startColor);
  f("randomStartColor", &ParticleSystem::randomStartColor);
  f("startColor2", &ParticleSystem::startColor2);
  f("gravityModifier", &ParticleSystem::gravityModifier);
  f("simulationSpace", &ParticleSystem::simulationSpace);
  f("simulationSpeed", &ParticleSystem::simulationSpeed);
  f("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  f("maxParticles", &ParticleSystem::maxParticles);
  f("playOnAwake", &ParticleSystem::playOnAwake);
  f("randomSeed", &ParticleSystem::randomSeed);
  f("emissionEnabled", &ParticleSystem::emissionEnabled);
  f("rateOverTime", &ParticleSystem::rateOverTime);
  f("rateOverDistance", &ParticleSystem::rateOverDistance);
  f("bursts", &ParticleSystem::bursts);
  f("shape", &ParticleSystem::shape);
  f("shapeRadius", &ParticleSystem::shapeRadius);
  f("shapeAngle", &ParticleSystem::shapeAngle);
  f("shapeBoxSize", &ParticleSystem::shapeBoxSize);
  f("randomizeDirection", &ParticleSystem::randomizeDirection);
  f("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
  f("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
  f("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  f("velocityOverLifetime", &ParticleSystem::velocityOverLifetime);
  f("drag", &ParticleSystem::drag);
  f("material", &ParticleSystem::material);
  f("sortingOrder", &ParticleSystem::sortingOrder);
}

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  // Visited in place, not gathered into a list: effects start and stop systems every frame,
  // and none of these calls changes the hierarchy.
  gameObject().ForEachComponentInChildren<ParticleSystem>(true, fn);
}

// Returns a value from 0 up to but not including 1. Restart does not reseed, so a second Play
// carries on with the sequence instead of repeating the first run.
float ParticleSystem::Random01() {
  // The sequence starts again whenever the seed is changed.
  if (!seeded_ || seededFrom_ != randomSeed) {
    rng_ = randomSeed != 0 ? randomSeed : static_cast<uint64_t>(GetInstanceID()) * 7919u;
    seededFrom_ = randomSeed;
    seeded_ = true;
  }
  // splitmix64: small, fast, and the same on every machine.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result can't round up to 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::OnEnable() {
  gameObject().scene().GetOrAddSystem<RenderWorld>().AddParticleSystem(*this);
  // Forgets the old position so that a move made while disabled emits nothing by distance. This
  // comes before Play, since a prewarm there records a position again.
  hasLastPosition_ = false;
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  if (auto* world = gameObject().scene().GetSystem<RenderWorld>())
    world->RemoveParticleSystem(*this);
}

// Begins a new run but keeps particles still alive from an earlier one.
void ParticleSystem::Restart() {
  time_ = 0.0f;
  emitAccumulator_ = 0.0f;
  burstsFired_.assign(bursts.size(), 0);
  // Room for as many as this run can hold at once (its bursts and what the rate keeps alive),
  // so that emitting does not grow the list a step at a time; a pooled effect keeps it.
  double peak = 1.0 + std::ceil(std::max(0.0f, rateOverTime) * std::max(0.0f, startLifetime.max));
  for (const ParticleBurst& b : bursts) {
    // Worked out in double, as a large count times many cycles could overflow an int.
    peak += static_cast<double>(std::max(0, b.maxCount)) * std::max(1, b.cycles);
  }
  // A negative maxParticles becomes 0 here; cast to an unsigned size it would ask for a huge
  // reservation.
  particles_.reserve(static_cast<std::size_t>(std::min<double>(peak, std::max(0, maxParticles))));
  delayLeft_ = std::max(0.0f, Range(startDelay));
  playing_ = true;
  emitting_ = true;
  paused_ = false;
  // The flags are set before this because Simulate returns at once while paused and emits only
  // while playing. The delay is put aside so the warm-up can emit, then restored for the live run.
  if (looping && prewarm) {
    const float saveDelay = delayLeft_;
    delayLeft_ = 0.0f;
    const float step = 1.0f / 30.0f;
    for (float t = 0.0f; t < duration; t += step) Simulate(step);
    delayLeft_ = saveDelay;
  }
}

// A paused system resumes where it was, a playing one is left alone, and otherwise a new run
// starts. The returns leave only the lambda, so the other systems in the tree are still visited.
void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) {
    if (ps.paused_) {
      ps.paused_ = false;
      return;
    }
    if (ps.playing_) return;
    ps.Restart();
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& ps) {
    ps.playing_ = false;
    ps.emitting_ = false;
    // Cleared so that surviving particles can finish their lives, since Simulate does nothing
    // while paused.
    ps.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) {
    // An idle, empty system is not marked paused; otherwise the next Play would only lift the
    // pause and never reach Restart.
    if (ps.playing_ || !ps.particles_.empty()) ps.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the cap the particle is dropped, not postponed, and no random numbers are drawn for it.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // A uniform height z and a uniform angle around the axis give directions spread evenly over the
  // sphere.
  auto randomUnit = [this] {
    const float z = Random01() * 2.0f - 1.0f;
    const float a = Random01() * 2.0f * Mathf::kPI;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(a), r * std::sin(a), z);
  };
  Vector3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case ParticleSystemShapeType::Point: dir = randomUnit(); break;
    case ParticleSystemShapeType::Sphere:
    case ParticleSystemShapeType::Hemisphere:
      dir = randomUnit();
      if (shape == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius, which
      // encloses an eighth of the ball.
      pos = dir * shapeRadius * std::cbrt(Random01());
      break;
    case ParticleSystemShapeType::Cone: {
      const float a = Random01() * 2.0f * Mathf::kPI;
      const float k = std::sqrt(Random01());  // uniform over the disk
      pos = Vector3(std::cos(a), std::sin(a), 0.0f) * (shapeRadius * k);
      // Particles lean outwards in proportion to how far out they start.
      const float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad) * k;
      dir = glm::normalize(Vector3(std::cos(a) * spread, std::sin(a) * spread, 1.0f));
      break;
    }
    case ParticleSystemShapeType::Circle: {
      const float a = Random01() * 2.0f * Mathf::kPI;
      dir = Vector3(std::cos(a), std::sin(a), 0.0f);
      pos = dir * (shapeRadius * std::sqrt(Random01()));
      break;
    }
    case ParticleSystemShapeType::Box:
      pos = (Vector3(Random01(), Random01(), Random01()) - Vector3(0.5f)) * shapeBoxSize;
      break;
  }
  if (randomizeDirection > 0.0f) {
    const Vector3 mixed = glm::mix(dir, randomUnit(), std::clamp(randomizeDirection, 0.0f, 1.0f));
    const float len = glm::length(mixed);
    // Blending two nearly opposite directions can give almost zero length, which can't be
    // normalized; the shape's own direction then stays.
    if (len > 1e-6f) dir = mixed / len;
  }
  Particle p;
  const float speed = Range(startSpeed);
  // World particles are converted once, at birth, so later moves of the object don't carry them
  // along.
  if (simulationSpace == ParticleSystemSimulationSpace::World) {
    p.position = transform().TransformPoint(pos);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.startColor = randomStartColor ? Color::Lerp(startColor, startColor2, Random01()) : startColor;
  p.startSize = Range(startSize);
  p.rotation = Range(startRotation);
  // Keeps the lifetime above zero, so age divided by lifetime is defined.
  p.lifetime = std::max(1e-4f, Range(startLifetime));
  particles_.push_back(p);
}

void ParticleSystem::StepEmission(float dt) {
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // The part of the step beyond the delay still emits: with 0.1 left and a step of 0.3, emission
    // runs for 0.2.
    dt = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  const float length = std::max(duration, 1e-4f);
  // Bursts added or removed during a run get matching counters, new ones starting at 0.
  if (burstsFired_.size() != bursts.size()) burstsFired_.resize(bursts.size(), 0);
  float remaining = dt;
  while (remaining > 0.0f && emitting_) {
    // The step is cut at the end of the cycle. With length 5, time 4.9 and 0.3 to go, 0.1 finishes
    // this cycle and 0.2 opens the next, so bursts early in the new cycle are not missed.
    const float step = std::min(remaining, length - time_);
    const float end = time_ + step;
    if (emissionEnabled) {
      // The fraction carries over between steps: at rate 40 and steps of 1/60 the sum is 0.67,
      // which emits nothing, then 1.33, which emits one and keeps 0.33.
      emitAccumulator_ += rateOverTime * step;
      const int count = static_cast<int>(emitAccumulator_);
      emitAccumulator_ -= static_cast<float>(count);
      Emit(count);
      for (std::size_t i = 0; i < bursts.size(); ++i) {
        const ParticleBurst& b = bursts[i];
        // Catches up on each repeat due before the end of this step, so a long frame can fire
        // several. With time 0.5 and interval 0.25, a step ending at 0.8 fires the repeats at 0.5
        // and 0.75.
        while (burstsFired_[i] < b.cycles && b.time + b.interval * burstsFired_[i] < end) {
          const int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
          // The range includes both ends: for 10 to 12, a draw of 0.99 gives 10 + 2 = 12.
          Emit(lo + static_cast<int>(Random01() * static_cast<float>(hi - lo + 1)));
          ++burstsFired_[i];
        }
      }
    }
    time_ = end;
    remaining -= step;
    if (time_ >= length) {
      if (looping) {
        time_ = 0.0f;
        std::fill(burstsFired_.begin(), burstsFired_.end(), 0);
      } else {
        time_ = length;
        emitting_ = false;
      }
    }
  }
  // Distance shares the accumulator with the time rate, so fractions of both add up to whole
  // particles.
  if (emissionEnabled && rateOverDistance > 0.0f && emitting_) {
    const Vector3 here = transform().position();
    if (hasLastPosition_) {
      emitAccumulator_ += rateOverDistance * glm::length(here - lastPosition_);
      const int count = static_cast<int>(emitAccumulator_);
      emitAccumulator_ -= static_cast<float>(count);
      Emit(count);
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_) return;
  dt *= simulationSpeed;
  if (dt <= 0.0f) return;
  Vector3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  // Gravity points down in the world, so it is turned into the object's axes when particles live
  // in local space.
  if (simulationSpace == ParticleSystemSimulationSpace::Local)
    gravity = transform().InverseTransformDirection(gravity);
  // With drag 0.5 and a step of 0.1 this is 0.95; the floor at 0 stops strong drag or a long step
  // from reversing the motion.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += (p.velocity + velocityOverLifetime) * dt;
  }
  // Expired particles go before emission, which frees their places under maxParticles. New ones
  // are added after the movement loop and so first move in the next step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && emitting_) StepEmission(dt);
  // Recorded even when nothing is emitted, so distance covered during a start delay is not paid
  // out later.
  lastPosition_ = transform().position();
  hasLastPosition_ = true;
  // Playing without emitting means a non-looping run has reached its end; Stop clears both flags
  // itself.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
  // The unclamped blend is enough because t is already held to 0..1.
  return p.startColor * Color::LerpUnclamped(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  // An empty curve means a constant size, so it is not evaluated.
  if (sizeOverLifetime.keys.empty()) return p.startSize;
  const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
  return p.startSize * sizeOverLifetime.Evaluate(t);
}

}  // namespace engine
