#pragma once

#include <functional>

// The main queue of the media services: completions posted from any thread run on the main
// thread when it drains the queue (the shell does so once a frame; tests call it directly).
// Draining also lets playing players notice the end of their item.
void MKPostToMainQueue(std::function<void()> call);
// Runs what was posted before the call; answers how many calls ran.
int MKRunMainQueue();

// Something the main queue polls after each drain (players watching for the end of items).
class MKMainQueuePoller
{
public:
    MKMainQueuePoller();
    virtual ~MKMainQueuePoller();
    virtual void pollOnMainQueue() = 0;
};
