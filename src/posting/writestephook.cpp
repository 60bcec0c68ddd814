/*
 * Holds the step and moment hooks in function-local statics, so installing one reaches every later
 * WriteSteps and reachMoment in the process.
 */
#include "posting/writestephook.h"

namespace posting {

namespace {

WriteStepHook& installedHook()
{
    static WriteStepHook hook;
    return hook;
}

WriteMomentHook& installedMomentHook()
{
    static WriteMomentHook hook;
    return hook;
}

} // namespace

void setWriteStepHook(WriteStepHook hook)
{
    installedHook() = std::move(hook);
}

bool WriteSteps::next()
{
    // The count rises before the hook is asked, so a fresh WriteSteps reports step 1 first; with
    // no hook installed every step goes on.
    ++m_step;
    return !installedHook() || installedHook()(m_step);
}

void setWriteMomentHook(WriteMomentHook hook)
{
    installedMomentHook() = std::move(hook);
}

void reachMoment(WriteMoment moment)
{
    if (const WriteMomentHook& hook = installedMomentHook())
        hook(moment);
}

} // namespace posting
