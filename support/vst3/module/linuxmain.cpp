// The Linux module entry: what a VST 3 host calls right after dlopen (ModuleEntry, with the
// handle dlopen gave it) and right before dlclose (ModuleExit). Nested pairs are counted
// (moduleentry.h): the module initializers run when the count rises from 0 to 1, the
// terminators when it falls back to 0.
#include "moduleentry.h"

#include "public.sdk/source/main/platformmodule.h"
#include "pluginterfaces/base/fplatform.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
SMTG_EXPORT_SYMBOL bool ModuleExit();
}

namespace {

// Any object of this library: dladdr on its address names the library's own file.
const char moduleAnchor = 0;

// The folder of the file this library was loaded from, made absolute where the path can be
// resolved (hosts may dlopen a relative path); empty when the loader cannot tell.
std::string moduleFolder()
{
    Dl_info info {};
    if (dladdr(&moduleAnchor, &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    if (char* resolved = realpath(path.c_str(), nullptr))
    {
        path = resolved;
        std::free(resolved);
    }
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool ModuleEntry(void* sharedLibraryHandle)
{
    return Steinberg::enterCountedModule(
        [sharedLibraryHandle] { Steinberg::setPlatformModule(sharedLibraryHandle, moduleFolder()); });
}

bool ModuleExit()
{
    return Steinberg::leaveCountedModule();
}
