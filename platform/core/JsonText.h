#pragma once
// Parsing JSON text with errors that say where: every JSON reader goes through here, so a malformed
// document or a number beyond the double range is a LoadError naming the source, line and column.

#include <string>

#include "platform/core/TypeRegistry.h"

namespace dw {

/// Parses `text`; throws LoadError "<source>: malformed JSON at line L, column C: what" (only the
/// column for one-line text).
Json parseJsonText(const std::string& text, const std::string& source);

}  // namespace dw
