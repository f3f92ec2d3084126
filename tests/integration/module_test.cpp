// The module's entry points as a host calls them.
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
    void* handle = bundle->handle();

    EXPECT_TRUE(bundle->moduleEntry(handle));
    EXPECT_TRUE(bundle->moduleExit());
    EXPECT_TRUE(bundle->moduleExit()); // back to 0: the module is left
    EXPECT_FALSE(bundle->moduleExit());
    EXPECT_FALSE(bundle->moduleExit());
    ASSERT_TRUE(bundle->moduleEntry(handle)); // from 0 to 1 again; the Bundle leaves it at the end

    factory = bundle->factory();
    ASSERT_TRUE(factory);
    TUID cid {};
    ASSERT_TRUE(findClass(*factory, kVstAudioEffectClass, cid));
    std::string error;
    std::unique_ptr<Instance> instance = Instance::create(*factory, cid, error);
    EXPECT_TRUE(instance) << error;
}

TEST(ModuleLoad, MissingBundleIsReported)
{
    std::string error;
    EXPECT_FALSE(Bundle::load("/nonexistent/QUILM-FENK.vst3", error));
    EXPECT_NE(error.find("/nonexistent/QUILM-FENK.vst3/Contents/x86_64-linux/QUILM-FENK.so"), std::string::npos)
        << error;
}
