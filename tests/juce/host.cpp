/*
 * Host::createInstance builds instances from the description that the description check stored, so
 * it can only succeed after that check has reached its end. findParameter looks up a parameter by
 * its numeric VST 3 identifier.
 */
#include "host.h"

namespace quilm::jucehost
{

std::unique_ptr<juce::AudioPluginInstance> Host::createInstance (Check& check, double sampleRate, int blockSize)
{
    // A null description means the description check never reached its end, so no instance can be
    // made.
    if (! check.expect (description != nullptr, "JUCE did not find the instrument in the bundle"))
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    check.expect (instance != nullptr, "JUCE could not create an instance: " + error);
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, int id)
{
    // The numeric id is compared as text, so id 3 matches "3". Parameters that are not
    // HostedAudioProcessorParameter are skipped.
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == juce::String (id))
                return parameter;
    return nullptr;
}

} // namespace quilm::jucehost
