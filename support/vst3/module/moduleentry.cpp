#include "moduleentry.h"

#include "public.sdk/source/main/moduleinit.h"

#include <mutex>

namespace Steinberg {

namespace {

// Serialises entry and exit so that no caller returns before the initializers or
// terminators that its call started have finished.
std::mutex entryMutex;
int entryCount = 0; // entries not yet matched by an exit, >= 0

} // namespace

bool enterCountedModule(const std::function<void()>& recordModule)
{
    std::lock_guard<std::mutex> lock(entryMutex);
    if (++entryCount == 1)
    {
        if (recordModule)
            recordModule();
        InitModule();
    }
    return true;
}

bool leaveCountedModule()
{
    std::lock_guard<std::mutex> lock(entryMutex);
    if (entryCount == 0)
        return false;
    if (--entryCount == 0)
        DeinitModule();
    return true;
}

} // namespace Steinberg
