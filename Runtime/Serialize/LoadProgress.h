#pragma once

#include <atomic>

// The progress of one loading operation, kept on the loading thread's stack and handed to the
// threaded loads, which count one item per object handled.
struct LoadProgress
{
    // The operation's progress value, read by the main thread meanwhile; may be null.
    std::atomic<float>* target;
    // What target reads once every item is processed (0.9 for a level).
    float maximum;
    float total;
    float processed;

    LoadProgress() : target(nullptr), maximum(1.0f), total(0.0f), processed(0.0f) {}
    LoadProgress(std::atomic<float>* target_, float maximum_, float total_)
        : target(target_), maximum(maximum_), total(total_), processed(0.0f) {}

    // processed = min(processed + count, total); target = processed * maximum / total, or 1
    // when there is nothing to load. Inline: the loads call it once per object.
    void ItemProcessed(float count)
    {
        processed = processed + count < total ? processed + count : total;
        // A release store: the value publishes nothing else, and a sequentially consistent
        // one would fence the loading thread once per object.
        if (target != nullptr)
            target->store(total != 0.0f ? processed * maximum / total : 1.0f, std::memory_order_release);
    }
};
