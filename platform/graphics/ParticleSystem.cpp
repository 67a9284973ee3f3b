/*
 * Simulates particles in world space from the engine's random source. Each update moves and ages
 * the live particles, drops the expired ones, then emits by rate and by bursts, so a new particle
 * stays at its start until the next update. The emission clock and the fractional carry restart
 * with play. For a given seed the result depends on the order of the random draws, so adding or
 * moving one in emitOne changes later particles too.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void ParticleSystem::reflect(TypeBuilder& t) {
  t.field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("bursts", &ParticleSystem::bursts)
      .field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
      .field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
      .field("startSpeedMin", &ParticleSystem::startSpeedMin)
      .field("startSpeedMax", &ParticleSystem::startSpeedMax)
      .field("startSizeMin", &ParticleSystem::startSizeMin)
      .field("startSizeMax", &ParticleSystem::startSizeMax)
      .field("startColor", &ParticleSystem::startColor)
      .field("fadeOut", &ParticleSystem::fadeOut)
      .field("coneAngle", &ParticleSystem::coneAngle)
      .field("startRadius", &ParticleSystem::startRadius)
      .field("gravity", &ParticleSystem::gravity)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .op("Play", &ParticleSystem::play)
      .op("Stop", &ParticleSystem::stop)
      .op("Clear", &ParticleSystem::clear)
      .op("Emit", &ParticleSystem::emit)
      .op("SetEmissionRate", &ParticleSystem::setEmissionRate);
}

void ParticleSystem::awake() {
  if (playOnAwake) play();
}

void ParticleSystem::play() {
  playing_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) emitOne();
}

void ParticleSystem::emitOne() {
  Random& random = engine().random();
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap
  // instead of crowding them near its axis. At 180 degrees cosMax is -1 and the whole sphere is
  // covered.
  const float cosTheta = random.range(cosMax, 1.0f);
  // Rounding could push the difference just below zero, and the root would then be NaN.
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random.range(0.0f, glm::two_pi<float>());
  const glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));  // around +y
  const glm::vec3 direction = transform().rotation() * local;

  Particle p;
  p.position = transform().position();
  if (startRadius > 0) {
    const float z = random.range(-1.0f, 1.0f), a = random.range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(1.0f - z * z);
    p.position += startRadius * glm::vec3(r * std::cos(a), z, r * std::sin(a));
  }
  p.velocity = direction * random.range(startSpeedMin, startSpeedMax);
  p.lifetime = random.range(startLifetimeMin, startLifetimeMax);
  p.size = random.range(startSizeMin, startSizeMax);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::emitDue(float from, float to) {
  // The range is half open, so a burst on the border between two frames fires once. With a
  // positive duration, a burst timed at or past it does not fire.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) emit(b.count);
}

void ParticleSystem::update() {
  const float dt = float(time().deltaTime());
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    if (fadeOut) p.color.a = startColor.a * std::max(0.0f, 1.0f - p.age / std::max(p.lifetime, 1e-6f));
  }
  // Removing the dead before emitting frees their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || dt <= 0) return;

  // Rate emission carries fractions across frames so the count over time is exact.
  rateCarry_ += double(std::max(0.0f, emissionRate)) * dt;
  // At rate 10 and 0.016 s frames the carry grows by 0.16; the seventh frame reaches 1.12, emits
  // one and keeps 0.12.
  const int due = int(rateCarry_);
  rateCarry_ -= due;
  emit(due);

  float from = cycleTime_, to = cycleTime_ + dt;
  // A long frame may cross several cycle ends. With duration 1, clock 0.9 and dt 1.3, bursts are
  // checked over 0.9 to 1, 0 to 1, then 0 to 0.2.
  while (duration > 0 && to >= duration) {
    emitDue(from, duration);
    if (!looping) {
      playing_ = false;
      cycleTime_ = duration;
      return;
    }
    from = 0;
    to -= duration;
  }
  emitDue(from, to);
  cycleTime_ = to;
}

DW_REGISTER_COMPONENT(ParticleSystem);

}  // namespace dw
