// The Windows module's entry points as a host calls them after LoadLibrary, and where a host
// finds the module file in a bundle.
#include "loadedbundle.h"

#include "instance.h"

using namespace Steinberg;
using namespace quilm::host;

using DllEntryTest = LoadedBundle;

// Nested InitDll calls are counted; an ExitDll without an InitDll is refused and does not
// upset the count, so that the module can be entered again and works as before.
TEST_F(DllEntryTest, InitAndExitAreCountedAndTheModuleCanBeEnteredAgain)
{
    factory = nullptr;

    EXPECT_TRUE(bundle->initDll());
    EXPECT_TRUE(bundle->exitDll());
    EXPECT_TRUE(bundle->exitDll()); // back to 0: the module is left
    EXPECT_FALSE(bundle->exitDll());
    EXPECT_FALSE(bundle->exitDll());
    ASSERT_TRUE(bundle->initDll()); // from 0 to 1 again; the Bundle leaves it at the end

    factory = bundle->factory();
    ASSERT_TRUE(factory);
    TUID cid {};
    ASSERT_TRUE(findClass(*factory, kVstAudioEffectClass, cid));
    std::string error;
    std::unique_ptr<Instance> instance = Instance::create(*factory, cid, error);
    EXPECT_TRUE(instance) << error;
}

TEST(DllLoad, ModuleFileInTheBundleAndAMissingOneReported)
{
    const struct
    {
        const char* bundle;
        const char* library;
    } cases[] = {
        {"C:\\Plugins\\QUILM-FENK.vst3", "C:\\Plugins\\QUILM-FENK.vst3/Contents/x86_64-win/QUILM-FENK.vst3"},
        {"C:\\Plugins\\QUILM-FENK.vst3\\", "C:\\Plugins\\QUILM-FENK.vst3/Contents/x86_64-win/QUILM-FENK.vst3"},
        {"C:/Plugins/Other.vst3/", "C:/Plugins/Other.vst3/Contents/x86_64-win/Other.vst3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bundle::libraryPath(c.bundle), c.library);

    std::string error;
    EXPECT_FALSE(Bundle::load("C:\\nonexistent\\QUILM-FENK.vst3", error));
    EXPECT_NE(error.find("C:\\nonexistent\\QUILM-FENK.vst3/Contents/x86_64-win/QUILM-FENK.vst3"), std::string::npos)
        << error;
}
