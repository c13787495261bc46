#include "Runtime/Serialize/LoadProgress.h"

void LoadProgress::ItemProcessed(float count)
{
    processed = processed + count < total ? processed + count : total;
    // A release store: the value publishes nothing else, and a sequentially consistent one
    // would fence the loading thread once per object.
    if (target != nullptr)
        target->store(total != 0.0f ? processed * maximum / total : 1.0f, std::memory_order_release);
}
