/*
 * Process-wide state behind the load-progress calls: one registered bar pointer and one abort
 * flag, both plain globals. Registering replaces any earlier bar, and unregistering a bar that is
 * not the registered one changes nothing, so an older window cannot clear a newer one.
 */
#include "base/LoadProgress.h"

namespace {

LoadProgressBar *g_bar = nullptr;
bool g_abortRequested = false;

} // namespace

LoadProgressBar *CurrentLoadProgressBar()
{
    return g_bar;
}

void RegisterLoadProgressBar(LoadProgressBar *bar)
{
    g_bar = bar;
}

void UnregisterLoadProgressBar(LoadProgressBar *bar)
{
    if (g_bar == bar)
        g_bar = nullptr;
}

bool HasLoadProgressBar()
{
    return g_bar != nullptr;
}

void SetLoadProgressMaximum(int maximum)
{
    if (g_bar)
        g_bar->setProgressMaximum(maximum);
}

void SetLoadProgressPosition(int position)
{
    if (g_bar)
        g_bar->setProgressPosition(position);
}

void FinishLoadProgress()
{
    if (g_bar)
        g_bar->setProgressPosition(g_bar->progressMaximum());
}

bool LoadAbortRequested()
{
    return g_abortRequested;
}

void RequestLoadAbort()
{
    g_abortRequested = true;
}

void ClearLoadAbortRequest()
{
    g_abortRequested = false;
}
