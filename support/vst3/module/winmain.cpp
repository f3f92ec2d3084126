// The Windows module entry. DllMain records the module's handle and folder when the DLL is
// attached to a process; a VST 3 host then calls InitDll right after LoadLibrary and ExitDll
// right before FreeLibrary. Nested pairs are counted (moduleentry.h): the module initializers
// run when the count rises from 0 to 1, the terminators when it falls back to 0.
#include "moduleentry.h"

#include "public.sdk/source/main/platformmodule.h"
#include "pluginterfaces/base/fplatform.h"

#include <windows.h>

#include <string>
#include <vector>

extern "C" {
SMTG_EXPORT_SYMBOL bool PLUGIN_API InitDll();
SMTG_EXPORT_SYMBOL bool PLUGIN_API ExitDll();
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
}

namespace {

std::string toUtf8(const wchar_t* text, int length)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// The folder of the module file, in UTF-8 (".../QUILM-FENK.vst3/Contents/x86_64-win"); empty
// when Windows cannot tell. Paths may be longer than MAX_PATH, so the buffer grows until
// the whole name fits.
std::string moduleFolder(HINSTANCE instance)
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size())
        {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) // the longest path Windows knows
            return {};
        path.resize(path.size() * 2);
    }
    size_t end = path.size();
    while (end > 0 && path[end - 1] != L'\\' && path[end - 1] != L'/')
        --end;
    if (end == 0)
        return {};
    // Keep the separator of a drive's root ("C:\"), drop it everywhere else.
    const size_t folderLength = (end == 3 && path[1] == L':') ? end : end - 1;
    return toUtf8(path.data(), static_cast<int>(folderLength));
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
    // Thread notifications stay on: the statically linked runtime may keep per-thread data.
    if (reason == DLL_PROCESS_ATTACH)
        Steinberg::setPlatformModule(instance, moduleFolder(instance));
    return TRUE;
}

bool PLUGIN_API InitDll()
{
    // DllMain has recorded the module already.
    return Steinberg::enterCountedModule({});
}

bool PLUGIN_API ExitDll()
{
    return Steinberg::leaveCountedModule();
}
