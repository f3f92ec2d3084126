// The parameter list JUCE builds from the controller: what a host offers for automation and
// what it shows for each value.
#include "host.h"

namespace quilm::jucehost
{
namespace
{

// A normalized value from 0 to 1, paired with the text JUCE should display for it.
struct ValueText
{
    float value;
    const char* text;
};

// The expected description of one automatable parameter; the table order is the order the host
// must list them in.
struct MainParameter
{
    int id;
    const char* name;
    const char* units;
    int numSteps; // 0: continuous
    std::vector<ValueText> texts;
    ValueText entry; // a text typed in by the user and the value it gives
};

const std::vector<MainParameter>& mainParameters()
{
    // Built once, on the first call. The texts pin down each mapping: Release is linear from 10 to
    // 1000 ms (0.14 gives 10 + 0.14 * 990 = 148.6, 0.5 gives 505), Attack from 2 to 200 ms (0.5
    // gives 101), and Bit Depth's nine steps run from 4 to 12 bits, so 0.25 gives 6. Pulse Width's
    // four steps sit at thirds.
    static const std::vector<MainParameter> table = {
        { 0, "Waveform", "", 3, { { 0.0f, "PULSE" }, { 0.5f, "TRIANGLE" }, { 1.0f, "NOISE" } }, { 0.5f, "TRIANGLE" } },
        { 1, "Pulse Width", "", 4,
          { { 0.0f, "12.5%" }, { 1.0f / 3.0f, "25%" }, { 2.0f / 3.0f, "50%" }, { 1.0f, "75%" } }, { 1.0f, "75%" } },
        { 2, "Attack", "ms", 0, { { 0.0f, "2.0" }, { 0.5f, "101.0" }, { 1.0f, "200.0" } }, { 0.5f, "101" } },
        { 3, "Release", "ms", 0, { { 0.0f, "10.0" }, { 0.14f, "148.6" }, { 1.0f, "1000.0" } }, { 0.5f, "505" } },
        { 4, "Bit Depth", "bits", 9, { { 0.0f, "4" }, { 0.5f, "8" }, { 1.0f, "12" } }, { 0.25f, "6" } },
        { 5, "Output", "%", 0, { { 0.0f, "0.0" }, { 0.65f, "65.0" }, { 1.0f, "100.0" } }, { 0.25f, "25" } },
    };
    return table;
}

juce::String describe (const MainParameter& p)
{
    return juce::String (p.name) + " (" + juce::String (p.id) + ")";
}

void checkMainParameters (Check& check, juce::AudioPluginInstance& instance)
{
    const auto& all = instance.getParameters();
    int automatable = 0;
    for (auto* parameter : all)
        automatable += parameter->isAutomatable() ? 1 : 0;
    // The count covers every listed parameter, so it holds only if all the hidden ones report that
    // they are not automatable.
    check.expect (automatable == 6, juce::String (automatable) + " parameters offered for automation, expected 6");

    for (size_t index = 0; index < mainParameters().size(); ++index)
    {
        const auto& expected = mainParameters()[index];
        auto* parameter = findParameter (instance, expected.id);

        // expect returns false on failure, so a missing parameter skips its remaining checks
        // instead of dereferencing null.
        if (! check.expect (parameter != nullptr, describe (expected) + " missing"))
            continue;

        // The six must sit in table order, at indices 0 to 5.
        check.expect (parameter->getParameterIndex() == (int) index,
                      describe (expected) + " listed at " + juce::String (parameter->getParameterIndex()));
        check.expect (parameter->getName (64) == expected.name, describe (expected) + " named \"" + parameter->getName (64) + "\"");
        check.expect (parameter->getLabel() == expected.units, describe (expected) + " units \"" + parameter->getLabel() + "\"");
        check.expect (parameter->isAutomatable(), describe (expected) + " not automatable");
        // An exact float comparison: the default must equal the double constant rounded to float.
        check.expect (parameter->getDefaultValue() == (float) kDefaultValues[expected.id],
                      describe (expected) + " default " + juce::String (parameter->getDefaultValue()));
        check.expect (parameter->getValue() == (float) kDefaultValues[expected.id],
                      describe (expected) + " starts at " + juce::String (parameter->getValue()));

        const bool stepped = expected.numSteps > 0;
        // A continuous parameter must not be discrete; the step count is compared only for stepped
        // ones.
        check.expect (parameter->isDiscrete() == stepped
                          && (! stepped || parameter->getNumSteps() == expected.numSteps),
                      describe (expected) + " steps " + juce::String (parameter->getNumSteps()));

        for (const auto& t : expected.texts)
        {
            const auto text = parameter->getText (t.value, 64);
            check.expect (text == t.text, describe (expected) + " shows \"" + text + "\" at " + juce::String (t.value)
                                              + ", expected \"" + t.text + "\"");
        }

        // Parses the typed text back into a value; the 1e-6 tolerance absorbs float rounding, so
        // "101" must come back as 0.5.
        const float entered = parameter->getValueForText (expected.entry.text);
        check.expect (std::abs (entered - expected.entry.value) < 1e-6f,
                      describe (expected) + " reads \"" + expected.entry.text + "\" as " + juce::String (entered));
    }
}

void checkHiddenParameters (Check& check, juce::AudioPluginInstance& instance)
{
    struct Kind
    {
        int base;
        const char* name;
        float defaultValue;
    };
    // Pitch Bend defaults to 0.5, the wheel centre; the two channel-mode switches default to 0.
    static const Kind kinds[] = { { 100, "Pitch Bend", 0.5f }, { 200, "All Notes Off", 0.0f }, { 300, "All Sound Off", 0.0f } };

    // 6 main parameters plus 3 kinds times 16 channels gives 54.
    check.expect (instance.getParameters().size() == 54,
                  juce::String (instance.getParameters().size()) + " parameters listed, expected 54");

    for (const auto& kind : kinds)
    {
        for (int channel = 0; channel < 16; ++channel)
        {
            // Ids are base plus channel, so Pitch Bend covers 100 to 115, All Notes Off 200 to 215
            // and All Sound Off 300 to 315.
            const int id = kind.base + channel;
            auto* parameter = findParameter (instance, id);

            if (! check.expect (parameter != nullptr, "parameter " + juce::String (id) + " missing"))
                continue;

            check.expect (parameter->getName (64) == kind.name, juce::String (id) + " named \"" + parameter->getName (64) + "\"");
            check.expect (! parameter->isAutomatable(), juce::String (id) + " offered for automation");
            check.expect (parameter->getDefaultValue() == kind.defaultValue,
                          juce::String (id) + " default " + juce::String (parameter->getDefaultValue()));
        }
    }

    // Only channel 0's bend text is checked: the centre must show as a plain number with four
    // decimals.
    if (auto* bend = findParameter (instance, 100))
        check.expect (bend->getText (0.5f, 64) == "0.5000", "Pitch Bend shows \"" + bend->getText (0.5f, 64) + "\" at 0.5");
}

} // namespace

void checkParameters (Report& report, Host& host)
{
    report.run ("six automatable parameters with their names, units, defaults, steps and value texts",
                { "bundle", "controller" }, [&] (Check& check)
    {
        if (auto instance = host.createInstance (check))
            checkMainParameters (check, *instance);
    });

    report.run ("48 hidden per-channel parameters, none offered for automation", { "bundle", "controller" },
                [&] (Check& check)
    {
        if (auto instance = host.createInstance (check))
            checkHiddenParameters (check, *instance);
    });
}

} // namespace quilm::jucehost
