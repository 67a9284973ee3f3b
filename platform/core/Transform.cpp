#include "platform/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace dw {

namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative plus 360 can round to 360 itself, so
// values that close snap to 0.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
}  // namespace

glm::quat eulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // The rightmost factor acts first. quatToEuler reads its matrix entries for this same product,
  // so both must change together.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 quatToEuler(const glm::quat& q) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the entry just past 1, where asin gives NaN.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    // Near x = 90 or -90, y and z turn about the same axis: x = 90, y = 30, z = 10 comes back as y
    // = 20, z = 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(from * (1 - t) + to * t);
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // Up is parallel to forward. Looking straight up gives r = (-1, 0, 0) and u = (0, 0, 1); with
  // forward along z this cross vanishes too, and x is taken.
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return int(owner_.children().size()); }

Transform& Transform::child(int index) const { return owner_.children().at(size_t(index))->transform(); }

Transform* Transform::find(const std::string& path) const {
  GameObject* found = owner_.findChild(path);
  return found ? &found->transform() : nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  owner_.setParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::siblingIndex() const { return owner_.siblingIndex(); }

void Transform::setSiblingIndex(int index) { owner_.setSiblingIndex(index); }

glm::mat4 Transform::localToWorldMatrix() const {
  // The world stamp moves whenever this transform, a parent or the parenting changes.
  if (!keptWorld_.valid || keptWorld_.stamp != worldStamp_) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    keptWorld_.matrix = p ? p->localToWorldMatrix() * local : local;
    keptWorld_.stamp = worldStamp_;
    keptWorld_.valid = true;
  }
  return keptWorld_.matrix;
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
  const Transform* p = parent();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
  const Transform* p = parent();
  setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

// A child turned 90 degrees about z under a parent scale of (2, 1, 1) still reads (2, 1, 1),
// though its own y axis is the stretched one.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  const glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* p = parent();
  return p ? p->transformPoint(inParent) : inParent;
}

// Undoes the chain from the root down, the reverse of transformPoint. An axis of zero scale has no
// inverse and yields 0 instead of infinity.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  const Transform* p = parent();
  const glm::vec3 inParent = p ? p->inverseTransformPoint(world) : world;
  const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

namespace {
/// The open stamp block of this thread: the stamps `next` up to (not including) `end` are reserved.
struct TransformStampSupply {
  uint64_t next = 0, end = 0;
  int open = 0;  // blocks opened and not yet closed
  bool used = false;
};
constexpr uint64_t kTransformStampBlock = 512;
// Initial-exec: read at a fixed offset from the thread pointer rather than through a lookup call,
// which would cost as much as the counter it saves.
__attribute__((tls_model("initial-exec"))) thread_local TransformStampSupply transformStampSupply;
}  // namespace

uint64_t Transform::latestChangeStamp() {
  TransformStampSupply& supply = transformStampSupply;
  supply.next = supply.end;  // this thread's later changes take a new block, past the value read here
  return latestStamp_.load(std::memory_order_relaxed);
}

Transform::StampBlock::StampBlock() { ++transformStampSupply.open; }

Transform::StampBlock::~StampBlock() {
  TransformStampSupply& supply = transformStampSupply;
  if (--supply.open > 0) return;
  // A reader on another thread may have seen the newest stamp while the block was in use.
  if (supply.used) latestStamp_.fetch_add(1, std::memory_order_relaxed);
  supply = {};
}

void Transform::touch() {
  TransformStampSupply& supply = transformStampSupply;
  if (supply.open == 0) {
    stamp_ = latestStamp_.fetch_add(1, std::memory_order_relaxed) + 1;
  } else {
    if (supply.next == supply.end) {
      supply.next = latestStamp_.fetch_add(kTransformStampBlock, std::memory_order_relaxed) + 1;
      supply.end = supply.next + kTransformStampBlock;
    }
    supply.used = true;
    stamp_ = supply.next++;
  }
  passWorldStamp(stamp_);
}

void Transform::passWorldStamp(uint64_t stamp) {
  worldStamp_ = stamp;
  const auto& children = owner_.children();
  if (!children.empty()) passWorldStampToChildren(stamp);  // most transforms moved are leaves
}

void Transform::passWorldStampToChildren(uint64_t stamp) {
  for (const auto& child : owner_.children()) child->transform().passWorldStamp(stamp);
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - position();
  // Without a direction the rotation is kept; lookRotation would reset it to identity.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}

}  // namespace dw
