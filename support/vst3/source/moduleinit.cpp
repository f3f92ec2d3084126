#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/platformmodule.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Steinberg {

namespace {

struct Entry
{
    ModuleInitFunction func;
    uint32_t order;
};

// Function-local so that registries exist before the first static object of another
// translation unit registers with them, whatever the order of static construction.
std::vector<Entry>& initializers()
{
    static std::vector<Entry> list;
    return list;
}

std::vector<Entry>& terminators()
{
    static std::vector<Entry> list;
    return list;
}

// Lower order first; equal orders keep the order of registration. The lists stay as they
// are, so that a module entered again after it was left runs them all again.
void runInOrder(const std::vector<Entry>& list)
{
    std::vector<const Entry*> sorted;
    sorted.reserve(list.size());
    for (const Entry& entry : list)
        sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry* a, const Entry* b) { return a->order < b->order; });
    for (const Entry* entry : sorted)
        if (entry->func)
            entry->func();
}

// Recorded by the platform's module entry; read by whoever needs the module's files.
struct PlatformModule
{
    void* handle = nullptr;
    std::string folder;
};

PlatformModule& platformModule()
{
    static PlatformModule module;
    return module;
}

} // namespace

ModuleInitializer::ModuleInitializer(ModuleInitFunction&& func, uint32_t order)
{
    initializers().push_back({std::move(func), order});
}

ModuleTerminator::ModuleTerminator(ModuleInitFunction&& func, uint32_t order)
{
    terminators().push_back({std::move(func), order});
}

bool InitModule()
{
    runInOrder(initializers());
    return true;
}

bool DeinitModule()
{
    runInOrder(terminators());
    return true;
}

void setPlatformModule(void* handle, const std::string& folder)
{
    platformModule().handle = handle;
    platformModule().folder = folder;
}

void* getPlatformModuleHandle()
{
    return platformModule().handle;
}

const std::string& getPlatformModuleFolder()
{
    return platformModule().folder;
}

} // namespace Steinberg
