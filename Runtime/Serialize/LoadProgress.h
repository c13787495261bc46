#pragma once

// The progress of one loading operation, kept on the loading thread's stack and handed to the
// threaded loads, which count one item per object handled.
struct LoadProgress
{
    // The operation's progress value; may be null.
    float* target;
    // What target reads once every item is processed (0.9 for a level).
    float maximum;
    float total;
    float processed;

    LoadProgress() : target(nullptr), maximum(1.0f), total(0.0f), processed(0.0f) {}
    LoadProgress(float* target_, float maximum_, float total_)
        : target(target_), maximum(maximum_), total(total_), processed(0.0f) {}

    // processed = min(processed + count, total); target = processed * maximum / total, or 1
    // when there is nothing to load.
    void ItemProcessed(float count);
};
