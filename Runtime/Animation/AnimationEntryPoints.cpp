// Not built yet: see the header.
#include "Runtime/Animation/AnimationEntryPoints.h"

void AnimationManagerUpdate() {}
