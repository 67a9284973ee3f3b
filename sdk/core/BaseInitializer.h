#pragma once
// Base of every SDK module: a component started by the core once its dependencies have finished.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "sdk/core/KilnModuleKey.h"

namespace kiln {

/// A service module. Modules call FinalizeInit() exactly once, when their start-up work is over.
class BaseInitializer : public dw::Component {
public:
  enum class InitStatus { NotStarted = 0, Pending = 1, Finished = 2 };

  /// Raised with the module when it has finished.
  dw::Event<BaseInitializer*> ModuleInitialized;

  InitStatus Status() const { return _status; }
  bool Finalized() const { return _status == InitStatus::Finished; }

  virtual KilnModuleKey ModuleKey() const = 0;
  /// The keys that must be finished before this module starts.
  virtual std::vector<KilnModuleKey> ModuleDependencies() const = 0;

  /// Starts the module once; returns false when it was started before.
  bool StartInit();

protected:
  /// The module's own start-up work; runs once its dependencies have finished.
  virtual void InitStep() = 0;
  void FinalizeInit();

private:
  InitStatus _status = InitStatus::NotStarted;
};

}  // namespace kiln
