// The module's entry points as a host calls them (ModuleEntry/ModuleExit; on Windows
// InitDll/ExitDll), and where a host finds the module file in a bundle.
#include "loadedbundle.h"

#include "instance.h"

using namespace Steinberg;
using namespace quilm::host;

using ModuleTest = LoadedBundle;

// Nested entries are counted; an exit without an entry is refused and does not upset the
// count, so that the module can be entered again and works as before.
TEST_F(ModuleTest, EntryAndExitAreCountedAndTheModuleCanBeEnteredAgain)
{
    factory = nullptr;

    EXPECT_TRUE(bundle->enter());
    EXPECT_TRUE(bundle->leave());
    EXPECT_TRUE(bundle->leave()); // back to 0: the module is left
    EXPECT_FALSE(bundle->leave());
    EXPECT_FALSE(bundle->leave());
    ASSERT_TRUE(bundle->enter()); // from 0 to 1 again; the Bundle leaves it at the end

    factory = bundle->factory();
    ASSERT_TRUE(factory);
    std::string error;
    std::unique_ptr<Instance> instance = Instance::create(*factory, error);
    EXPECT_TRUE(instance) << error;
}

TEST(ModuleLoad, ModuleFileInTheBundleAndAMissingOneReported)
{
    const struct
    {
        const char* bundle;
        const char* library;
    } cases[] = {
#if defined(_WIN32)
        {"C:\\Plugins\\QUILM-FENK.vst3", "C:\\Plugins\\QUILM-FENK.vst3/Contents/x86_64-win/QUILM-FENK.vst3"},
        {"C:\\Plugins\\QUILM-FENK.vst3\\", "C:\\Plugins\\QUILM-FENK.vst3/Contents/x86_64-win/QUILM-FENK.vst3"},
        {"C:/Plugins/Other.vst3/", "C:/Plugins/Other.vst3/Contents/x86_64-win/Other.vst3"},
        {"C:\\nonexistent\\QUILM-FENK.vst3", "C:\\nonexistent\\QUILM-FENK.vst3/Contents/x86_64-win/QUILM-FENK.vst3"},
#else
        {"/plugins/QUILM-FENK.vst3/", "/plugins/QUILM-FENK.vst3/Contents/x86_64-linux/QUILM-FENK.so"},
        {"/plugins/Other.vst3", "/plugins/Other.vst3/Contents/x86_64-linux/Other.so"},
        {"/nonexistent/QUILM-FENK.vst3", "/nonexistent/QUILM-FENK.vst3/Contents/x86_64-linux/QUILM-FENK.so"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bundle::libraryPath(c.bundle), c.library);

    const auto& missing = cases[std::size(cases) - 1];
    std::string error;
    EXPECT_FALSE(Bundle::load(missing.bundle, error));
    EXPECT_NE(error.find(missing.library), std::string::npos) << error;
}
