// A test fixture holding the freshly built bundle, loaded through quilm_host as a host loads
// it, and a reference to its factory; both are given back when the test ends.
#pragma once

#include "bundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LoadedBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        bundle = quilm::host::Bundle::load(QUILM_BUNDLE_PATH, error);
        ASSERT_TRUE(bundle) << error;
        factory = bundle->factory();
        ASSERT_TRUE(factory);
    }

    void TearDown() override
    {
        factory = nullptr;
        bundle.reset();
    }

    std::unique_ptr<quilm::host::Bundle> bundle;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
};
