// The identifiers of the plug-in view interfaces (pluginterfaces/gui/iplugview.h), which the
// packaged SDK's sources leave undefined; the editor layer is what uses them.
#include "pluginterfaces/gui/iplugview.h"

namespace Steinberg {

DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(Linux::IEventHandler)
DEF_CLASS_IID(Linux::ITimerHandler)
DEF_CLASS_IID(Linux::IRunLoop)

} // namespace Steinberg
