// GetAnimatorManager is defined with the manager, in Animator.cpp.
#include "Runtime/Animator/AnimatorEntryPoints.h"
