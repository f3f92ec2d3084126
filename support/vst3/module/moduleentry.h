// The counting that both platforms' module entries share (linuxmain.cpp: ModuleEntry and
// ModuleExit; winmain.cpp: InitDll and ExitDll). Nested entries are counted: the module
// initializers run when the count rises from 0 to 1, the terminators when it falls back to 0.
#pragma once

#include <functional>

namespace Steinberg {

// Raises the count; on the rise from 0 to 1 calls `recordModule` (when given) and then the
// module initializers. Always true.
bool enterCountedModule(const std::function<void()>& recordModule);

// Lowers the count; on the fall to 0 runs the module terminators. An exit without a matching
// entry is refused with false and leaves the count at 0, so that the next entry still runs the
// initializers.
bool leaveCountedModule();

} // namespace Steinberg
