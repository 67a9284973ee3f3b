#pragma once
// One typed local remote-configuration variable and the asset that ships them.

#include <string>
#include <vector>

#include "platform/assets/Resources.h"

namespace kiln {

/// The declared type of a local variable.
enum class RemoteVariableType { Int = 0, Float = 1, String = 2, Bool = 3 };
DW_ENUM_NAMES(RemoteVariableType, "Int", "Float", "String", "Bool");

/// A key, its text as written and the value parsed by its declared type.
struct RemoteVariable {
  std::string Key;
  std::string StringValue;
  bool UpdateOnRefresh = false;
  bool BooleanValue = false;
  int32_t IntegerValue = 0;
  float FloatValue = 0;
  RemoteVariableType Type = RemoteVariableType::String;

  RemoteVariable() = default;
  /// Parses `value` by `type`; throws std::invalid_argument when it does not parse.
  RemoteVariable(std::string key, std::string value, bool updateOnRefresh, RemoteVariableType type);

  /// The asset holds the inputs; the parsed values are rebuilt from them.
  static void reflect(dw::TypeBuilder& t) {
    t.field("Key", &RemoteVariable::Key)
        .field("StringValue", &RemoteVariable::StringValue)
        .field("UpdateOnRefresh", &RemoteVariable::UpdateOnRefresh)
        .field("Type", &RemoteVariable::Type);
  }
};

/// The local variables asset ("KilnConfigs/RemoteConfiguration").
struct RemoteConfiguration : dw::Asset {
  std::vector<RemoteVariable> Variables;

  static void reflect(dw::TypeBuilder& t) { t.field("Variables", &RemoteConfiguration::Variables); }
};

}  // namespace kiln
