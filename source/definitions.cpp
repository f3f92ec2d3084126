/*
 * Defines the processor's and the controller's class identifiers, which definitions.h declares
 * extern for the other files to share.
 */
#include "definitions.h"

#include "pluginterfaces/base/funknown.h"

namespace quilm {

const Steinberg::FUID kProcessorUID(0x7A89D4E1, 0xBD5C48DA, 0xAEF03928, 0x5C71B603);
const Steinberg::FUID kControllerUID(0x63B85219, 0xEA924C08, 0x9B6D0A41, 0xF7C3E562);

} // namespace quilm
