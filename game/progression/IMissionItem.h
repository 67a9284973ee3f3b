#pragma once
// The contract between the mission chain and the scene objects its objectives point at.

namespace dw {

/// Anything an objective can point at answers whether that objective is done.
template <class Objective>
class IMissionItem {
public:
  virtual ~IMissionItem() = default;
  virtual bool completed(const Objective& objective) const = 0;
};

}  // namespace dw
