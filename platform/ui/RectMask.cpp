#include "platform/ui/RectMask.h"

namespace dw {

DW_REGISTER_COMPONENT(RectMask);

}  // namespace dw
