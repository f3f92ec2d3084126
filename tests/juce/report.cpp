/*
 * Check gathers the failure texts of one test, and Report runs the tests, prints one line for each
 * and counts passes, failures and skips. While a Report exists it is JUCE's current logger, so
 * each JUCE assertion message logged in that time is queued and charged to the check that run
 * finishes next. A test that needs a piece marked missing is skipped and shows the stored reason.
 */
#include "report.h"

#include <iostream>

namespace quilm::jucehost
{

bool Check::expect (bool ok, const juce::String& failure)
{
    if (! ok)
        failures.add (failure);
    return ok;
}

Report::Report()
{
    // The Report must outlive every logged message; the destructor unregisters it so that JUCE
    // never keeps a pointer to a destroyed logger.
    juce::Logger::setCurrentLogger (this);
}

Report::~Report()
{
    juce::Logger::setCurrentLogger (nullptr);
}

void Report::markMissing (const juce::String& piece, const juce::String& reason)
{
    missing[piece] = reason;
}

void Report::run (const juce::String& name, const juce::StringArray& needs,
                  const std::function<void (Check&)>& body)
{
    for (const auto& piece : needs)
    {
        if (isMissing (piece))
        {
            ++numSkipped;
            // The first missing piece decides both the skip and the reason printed.
            std::cout << "[skip] " << name << ": " << missing.at (piece) << std::endl;
            return;
        }
    }

    Check check;

    try
    {
        body (check);
    }
    catch (const std::exception& e)
    {
        // A thrown std::exception becomes a failure of this check instead of ending the whole run.
        check.fail ("exception: " + juce::String (e.what()));
    }

    // Assertions raised since the previous check (its tear-down included) count here.
    for (const auto& assertion : assertions)
        check.fail (assertion);
    // Cleared so that these assertions are not charged again to the next check.
    assertions.clear();

    if (check.passed())
    {
        ++numPassed;
        std::cout << "[pass] " << name << std::endl;
    }
    else
    {
        ++numFailed;
        std::cout << "[FAIL] " << name << ": " << check.getFailures().joinIntoString ("; ") << std::endl;
    }
}

int Report::finish() const
{
    std::cout << numPassed << " passed, " << numFailed << " failed, " << numSkipped << " skipped" << std::endl;
    // Skipped checks do not affect the exit code; only failures do.
    return numFailed == 0 ? 0 : 1;
}

void Report::logMessage (const juce::String& message)
{
    // With JUCE_LOG_ASSERTIONS every failed jassert arrives here as one message.
    if (message.startsWith ("JUCE Assertion failure"))
        assertions.add (message);
    std::cerr << message << std::endl;
}

} // namespace quilm::jucehost
