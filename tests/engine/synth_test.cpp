#include "engine/synth.h"

#include <gtest/gtest.h>

using quilm::Synth;

TEST(Synth, SilentWithoutVoices)
{
    Synth synth;
    EXPECT_EQ(synth.renderSample(), 0.0f);
}
