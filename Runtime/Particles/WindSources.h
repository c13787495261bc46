#pragma once

#include "Runtime/Utilities/IntrusiveList.h"

// A wind component as the external forces read it. No class of this system is one, so the
// list below stays empty; it exists so that the particle code has a list to walk.
struct WindSource;
typedef IntrusiveList<WindSource> WindSourceList;

// The process-wide list of wind sources: circular, with a sentinel head; every node still
// linked at exit is unlinked.
WindSourceList& GetWindSources();
