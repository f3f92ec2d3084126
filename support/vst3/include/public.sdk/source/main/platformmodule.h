// What the platform's module entry records about the loaded module, for
// getPlatformModuleHandle and getPlatformModuleFolder (moduleinit.h).
#pragma once

#include <string>

namespace Steinberg {

// Called by the module entry before it runs the module initializers, which may ask for both.
void setPlatformModule(void* handle, const std::string& folder);

} // namespace Steinberg
