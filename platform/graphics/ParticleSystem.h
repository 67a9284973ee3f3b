#pragma once
// Particle effects simulated on the engine's random source, so a headless run with the same seed
// emits the same particles. The renderer draws `particles()` as camera-facing quads.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  static void reflect(TypeBuilder& t) { t.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count); }
};

/// One live particle, in world space.
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  Color color;
  float size = 1;
  float age = 0;
  float lifetime = 1;
};

/// Emits particles from the object's position in a cone around its up direction.
class ParticleSystem : public Component {
public:
  /// Length of one emission cycle in game seconds.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  /// Particles per second while playing.
  float emissionRate = 10;
  std::vector<ParticleBurst> bursts;
  /// Each start value is drawn uniformly between its min and max.
  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 1, startSpeedMax = 1;
  float startSizeMin = 0.2f, startSizeMax = 0.2f;
  Color startColor;
  /// Alpha goes from the start colour's to 0 over each particle's life.
  bool fadeOut = true;
  /// Half-angle of the emission cone in degrees; 180 emits in every direction.
  float coneAngle = 25;
  /// Particles start this far from the object, in random directions.
  float startRadius = 0;
  glm::vec3 gravity{0.0f};
  int maxParticles = 1000;

  static void reflect(TypeBuilder& t);

  /// On first activation: starts playing when `playOnAwake`.
  void awake() override;
  /// Every frame: emits what is due and moves and ages the particles by the frame's game time.
  void update() override;

  /// Starts a cycle from its beginning; a playing system keeps its particles.
  void play();
  /// Stops emitting; live particles play out (call `clear` to remove them too).
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  /// Playing, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  /// Emits `count` particles now, whether playing or not (up to `maxParticles`).
  void emit(int count);
  void setEmissionRate(float rate) { emissionRate = rate; }
  void clear() { particles_.clear(); }

  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float cycleTime() const { return cycleTime_; }

private:
  void emitOne();
  void emitDue(float from, float to);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  double rateCarry_ = 0;
};

}  // namespace dw
