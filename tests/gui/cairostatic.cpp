// cairo and fontconfig keep process-wide caches (fonts, their configuration) for as long as
// the process lives. Emptying them when the tests are over leaves the leak checker with only
// what the editor itself might have lost.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

struct DrawingLibraryCaches : ::testing::Environment
{
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new DrawingLibraryCaches);

} // namespace
