#pragma once

#include <cstddef>

// Labelled allocations above this many bytes answer null (0: no limit), so that tests can see
// what a failed growth does. Only in builds that route the labelled allocations to malloc.
void SetSystemAllocationLimit(size_t bytes);
