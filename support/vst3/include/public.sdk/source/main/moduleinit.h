// Module initializers and terminators: functions that parts of the module register at load
// time (static objects) and that the module entry runs once when the host first enters the
// module and once when it leaves it for the last time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Steinberg {

using ModuleInitFunction = std::function<void()>;

// Registers `func` to run when the module is entered; lower `order` runs first.
struct ModuleInitializer
{
    explicit ModuleInitializer(ModuleInitFunction&& func, uint32_t order = 1000);
};

// Registers `func` to run when the module is left; lower `order` runs first.
struct ModuleTerminator
{
    explicit ModuleTerminator(ModuleInitFunction&& func, uint32_t order = 1000);
};

// Run by the module entry on the enter/leave that moves its count from 0 to 1 and back to 0.
bool InitModule();
bool DeinitModule();

// The platform's handle of this module (the dlopen handle on Linux), null before the entry ran.
void* getPlatformModuleHandle();

// The folder that holds the module file (on Linux ".../QUILM-FENK.vst3/Contents/x86_64-linux"),
// empty before the entry ran. The bundle's Resources folder is "<this>/../Resources".
const std::string& getPlatformModuleFolder();

} // namespace Steinberg
