/*
 * Schedules its object's destruction when start runs, reading seconds at that moment and raising a
 * negative value to 0.
 */
#include "platform/core/Lifetime.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace dw {

void Lifetime::start() { engine().destroy(&gameObject(), std::max(0.0, double(seconds))); }

void Lifetime::reflect(TypeBuilder& t) { t.field("seconds", &Lifetime::seconds); }

DW_REGISTER_COMPONENT(Lifetime);

}  // namespace dw
