#pragma once

#include "Runtime/BaseClasses/GameObject.h"

class AnimationClip;

// Poses the hierarchy below go from clip at one time, without an animation component: every
// curve with more than one key is evaluated once (the time wrapped by wrapMode into the
// clip's range) and written into the property it binds to. Main thread only.
void SampleAnimationClip(GameObject& go, AnimationClip& clip, float time, int wrapMode);
