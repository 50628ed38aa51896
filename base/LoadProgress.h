#pragma once

// The progress bar and the abort request of the start-up window, as the map loader sees them. The
// loader lives below the window layer, so the start-up window registers its bar here while it
// exists; without a registered bar the progress calls do nothing.

class LoadProgressBar
{
public:
    virtual ~LoadProgressBar() = default;
    virtual int progressMaximum() const = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual int progressPosition() const = 0;
    virtual void setProgressPosition(int position) = 0;
};

// The registered bar (the start-up window's), or null.
LoadProgressBar *CurrentLoadProgressBar();
void RegisterLoadProgressBar(LoadProgressBar *bar);
// Unregisters bar when it is the registered one.
void UnregisterLoadProgressBar(LoadProgressBar *bar);

bool HasLoadProgressBar();
void SetLoadProgressMaximum(int maximum);
void SetLoadProgressPosition(int position);
// Moves the bar to its maximum (the end of a load, also after a failure).
void FinishLoadProgress();

// The abort request: a plain process-wide flag, set by the key chord of the start-up window, read
// and cleared by the map loader.
bool LoadAbortRequested();
void RequestLoadAbort();
void ClearLoadAbortRequest();
