// Not built yet: see the header.
#include "Runtime/Animator/AnimatorEntryPoints.h"

AnimatorManager* GetAnimatorManager() { return nullptr; }
