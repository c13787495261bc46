#include "Runtime/Serialize/LoadProgress.h"

void LoadProgress::ItemProcessed(float count)
{
    processed = processed + count < total ? processed + count : total;
    if (target != nullptr)
        target->store(total != 0.0f ? processed * maximum / total : 1.0f, std::memory_order_seq_cst);
}
