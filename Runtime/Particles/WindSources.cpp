/*
 * Keeps the shared list in a function-local static, constructed on the first call.
 */
#include "Runtime/Particles/WindSources.h"

WindSourceList& GetWindSources()
{
    static WindSourceList sources;
    return sources;
}
