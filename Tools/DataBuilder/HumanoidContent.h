#pragma once

#include "Tools/DataBuilder/AvatarConstantBuilder.h"

class AnimationClip;

// The animator level's humanoid in T-pose (y up, its left towards -x): a root, "Hips" 1 m up, legs of
// two 0.45 m bones and a foot, a spine with a head, and arms of two bones and a hand, each
// human bone with bone axes along its length (limits of one radian either way), unit masses
// and twist weights of 0.5. Node paths run below the animator's game object.
void AnimatorHumanoid(AvatarDescription& humanoid);
// A humanoid clip of 1 s holding the body at (0, 1, 0), the left foot's goal at
// (-0.1, 0.25, 0.15) and the right one's at (0.1, 0.25, 0.15) in the humanoid's frame, and
// both knees at knees.
void FillHumanoidClip(AnimationClip& clip, float knees);
const float kAnimatorStandKnees = 0.2f;
const float kAnimatorCrouchKnees = 0.6f;
