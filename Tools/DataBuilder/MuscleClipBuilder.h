#pragma once

class AnimationClip;

// Turns a clip's curves into the muscle clip the state-machine runtime samples: one curve per
// float channel (three for a position or scale, four for a rotation), streamed as one cubic
// key per curve segment behind a first block of held start values, or dense as uniform
// frames at the clip's sample rate. Each curve's binding entry carries the CRC-32 of its path
// and, for transforms, the port identifier of its channel; a parameter curve of the animator
// carries the parameter's identifier and is listed among the additional curves. A humanoid
// clip's animator curves "Body", "LeftFoot", "RightFoot", "LeftHand" and "RightHand" with the
// suffixes "T.x" to "Q.w" and "Muscle0" to "Muscle51" fill its body, goals and body values.
void BuildMuscleClip(AnimationClip& clip, bool dense);
