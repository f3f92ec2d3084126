// The host's report: one line per check, then "N passed, M failed, K skipped".
//
// A check names the pieces of the instrument it needs ("bundle", "controller", "editor",
// "header"); while a piece has not landed in the build, its checks are skipped with the
// reason instead of run. JUCE's own assertions raised while a check runs count as failures
// of that check: they flag plug-in behaviour that JUCE's hosting code does not expect.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace quilm::jucehost
{

class Check
{
public:
    // Records a failure when ok is false; returns ok so that callers can stop early.
    bool expect (bool ok, const juce::String& failure);
    void fail (const juce::String& failure) { expect (false, failure); }
    bool passed() const { return failures.isEmpty(); }
    const juce::StringArray& getFailures() const { return failures; }

private:
    juce::StringArray failures;
};

class Report : private juce::Logger
{
public:
    Report();
    ~Report() override;

    void markMissing (const juce::String& piece, const juce::String& reason);
    bool isMissing (const juce::String& piece) const { return missing.count (piece) != 0; }

    // Runs body as one check unless a piece it needs is missing; prints the check's line.
    void run (const juce::String& name, const juce::StringArray& needs,
              const std::function<void (Check&)>& body);

    // Prints the closing line; returns the process exit code (non-zero on any failure).
    int finish() const;

private:
    void logMessage (const juce::String& message) override;

    std::map<juce::String, juce::String> missing;
    juce::StringArray assertions;
    int numPassed = 0, numFailed = 0, numSkipped = 0;
};

} // namespace quilm::jucehost
