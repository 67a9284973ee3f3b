// Small demo components the sandbox scene plays with, so a headless run has real objects, routines,
// events and store data to show. They live in the executable and register when it starts.

#include <glm/gtc/constants.hpp>

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"
#include "platform/tween/Tweens.h"

namespace dw {

/// Turns its object about an axis at a steady rate.
class Spinner : public Component {
public:
  float speed = 45;  // degrees per game second
  glm::vec3 axis{0, 1, 0};

  void update() override {
    const glm::quat step = glm::angleAxis(glm::radians(speed * float(time().deltaTime())), glm::normalize(axis));
    transform().setLocalRotation(transform().localRotation() * step);
  }
  void SetSpeed(float degreesPerSecond) { speed = degreesPerSecond; }
  void Reverse() { speed = -speed; }

  static void reflect(TypeBuilder& t) {
    t.field("speed", &Spinner::speed).field("axis", &Spinner::axis);
    t.op("SetSpeed", &Spinner::SetSpeed).op("Reverse", &Spinner::Reverse);
  }
};
DW_REGISTER_COMPONENT(Spinner);

/// Counts what it is told to and keeps the count in the store, so it carries over between runs.
class Counter : public Component {
public:
  std::string key = "sandbox.count";
  int count = 0;

  void awake() override { count = engine().store().getInt(key, count); }
  void Increment() { Add(1); }
  void Add(int amount) {
    count += amount;
    engine().store().setInt(key, count);
  }
  void Reset() {
    count = 0;
    engine().store().deleteKey(key);
  }

  static void reflect(TypeBuilder& t) {
    t.field("key", &Counter::key).field("count", &Counter::count);
    t.op("Increment", &Counter::Increment).op("Add", &Counter::Add).op("Reset", &Counter::Reset);
  }
};
DW_REGISTER_COMPONENT(Counter);

/// Instantiates a template as a child every `interval` game seconds, at a random spot within `radius`,
/// until it made `limit`; raises `spawned` with the running total each time.
class Spawner : public Component {
public:
  TemplateRef prefab;
  float interval = 2;
  int limit = 5;
  float radius = 3;
  int made = 0;
  Event<int> spawned;

  void start() override { startRoutine(spawnEvery()); }
  void SpawnNow() {
    if (!prefab || made >= limit) return;
    const float angle = engine().random().range(0.0f, glm::two_pi<float>());
    const float distance = radius * float(std::sqrt(engine().random().value()));
    const glm::vec3 at = transform().position() + glm::vec3(std::cos(angle), 0, std::sin(angle)) * distance;
    GameObject* instance = instantiate(*prefab.tpl, at, glm::quat(1, 0, 0, 0), &gameObject());
    if (!instance) return;
    instance->setName(prefab.tpl->name + " " + std::to_string(++made));  // its own numbering, not "(Clone)"
    spawned.invoke(made);
  }
  void SetInterval(float seconds) { interval = seconds; }

  static void reflect(TypeBuilder& t) {
    t.field("template", &Spawner::prefab)
        .field("interval", &Spawner::interval)
        .field("limit", &Spawner::limit)
        .field("radius", &Spawner::radius)
        .field("made", &Spawner::made)
        .field("spawned", &Spawner::spawned);
    t.op("SpawnNow", &Spawner::SpawnNow).op("SetInterval", &Spawner::SetInterval);
  }

private:
  Routine spawnEvery() {
    while (made < limit) {
      co_await waitSeconds(interval);
      SpawnNow();
    }
  }
};
DW_REGISTER_COMPONENT(Spawner);

/// Writes the application notifications it receives, and wall-clock readings on request, to the store.
class SessionRecorder : public Component {
public:
  std::string prefix = "sandbox.";

  void onApplicationFocus(bool focused) override { write("focused", int(focused)); }
  void onApplicationPause(bool paused) override { write("paused", int(paused)); }
  void onApplicationQuit() override { write("quitFrame", int(time().frameCount())); }
  /// The wall clock, read on request so that unpinned runs stay repeatable.
  void RecordClock() {
    SystemClock& clock = engine().service<SystemClock>();
    engine().store().setString(prefix + "clockUtc", formatUtcTimestamp(clock.nowUtc()));
    engine().store().setInt(prefix + "clockDayOfYear", clock.utcDate().dayOfYear);
  }

  static void reflect(TypeBuilder& t) { t.field("prefix", &SessionRecorder::prefix).op("RecordClock", &SessionRecorder::RecordClock); }

private:
  void write(const std::string& name, int value) { engine().store().setInt(prefix + name, value); }
};
DW_REGISTER_COMPONENT(SessionRecorder);

/// Glides its object back and forth between where it starts and `offset` from there, forever.
class Shuttle : public Component {
public:
  glm::vec3 offset{10, 0, 0};
  float duration = 2;

  void start() override {
    tween::moveLocal(transform(), transform().localPosition() + offset, duration)
        .setEase(Ease::InOutSine)
        .setLoops(-1, LoopType::Yoyo);
  }

  static void reflect(TypeBuilder& t) { t.field("offset", &Shuttle::offset).field("duration", &Shuttle::duration); }
};
DW_REGISTER_COMPONENT(Shuttle);

/// Passes trigger contacts of its object's volume on as scene-wired events.
class TriggerRelay : public Component {
public:
  Event<> entered;
  Event<> left;

  void onTriggerEnter(Collider&) override { entered.invoke(); }
  void onTriggerExit(Collider&) override { left.invoke(); }

  static void reflect(TypeBuilder& t) { t.field("entered", &TriggerRelay::entered).field("left", &TriggerRelay::left); }
};
DW_REGISTER_COMPONENT(TriggerRelay);

/// Sets the engine's time scale, as a modal window does (0 holds game time while it is shown).
class TimeScaler : public Component {
public:
  void SetTimeScale(float scale) { engine().time().timeScale = scale; }

  static void reflect(TypeBuilder& t) { t.op("SetTimeScale", &TimeScaler::SetTimeScale); }
};
DW_REGISTER_COMPONENT(TimeScaler);

}  // namespace dw
