// The Linux module entry with initializers and terminators of the test's own: counted entry
// and exit, the order of the runs, a refused unmatched exit, and what is recorded about the
// module.
#include "public.sdk/source/main/moduleinit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
bool ModuleEntry(void* sharedLibraryHandle);
bool ModuleExit();
}

namespace {

std::vector<std::string> runs;

// Registered at load time, as parts of a module do; equal orders keep registration order.
const Steinberg::ModuleInitializer laterInit([] { runs.push_back("init 5a"); }, 5);
const Steinberg::ModuleInitializer firstInit([] { runs.push_back("init 1"); }, 1);
const Steinberg::ModuleInitializer alsoLaterInit([] { runs.push_back("init 5b"); }, 5);
const Steinberg::ModuleInitializer defaultInit([] { runs.push_back("init default"); });
const Steinberg::ModuleTerminator laterTerm([] { runs.push_back("term 9"); }, 9);
const Steinberg::ModuleTerminator firstTerm([] { runs.push_back("term 2"); }, 2);

std::string folderOfThisProgram()
{
    char path[PATH_MAX] = {};
    if (!realpath("/proc/self/exe", path))
        return {};
    const std::string file = path;
    return file.substr(0, file.rfind('/'));
}

} // namespace

TEST(ModuleEntry, CountsNestedCallsAndRunsInitializersAndTerminatorsAtTheEdges)
{
    const std::vector<std::string> initialized = {"init 1", "init 5a", "init 5b", "init default"};
    const std::vector<std::string> terminated = {"term 2", "term 9"};
    int handle = 0;

    EXPECT_EQ(Steinberg::getPlatformModuleHandle(), nullptr);
    EXPECT_FALSE(ModuleExit()); // never entered

    runs.clear();
    EXPECT_TRUE(ModuleEntry(&handle));
    EXPECT_EQ(runs, initialized);
    EXPECT_EQ(Steinberg::getPlatformModuleHandle(), &handle);
    EXPECT_EQ(Steinberg::getPlatformModuleFolder(), folderOfThisProgram());

    runs.clear();
    EXPECT_TRUE(ModuleEntry(&handle));
    EXPECT_TRUE(ModuleExit());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(ModuleExit());
    EXPECT_EQ(runs, terminated);

    // An unmatched exit is refused without taking the count below 0: the next entry is a
    // first entry again and runs the initializers once more.
    runs.clear();
    EXPECT_FALSE(ModuleExit());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(ModuleEntry(&handle));
    EXPECT_EQ(runs, initialized);
    EXPECT_TRUE(ModuleExit());
}
