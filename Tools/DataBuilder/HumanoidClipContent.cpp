/*
 * Fills a clip with constant humanoid curves, turning each row of a name and value table into one
 * float curve on the animator.
 */
#include "Tools/DataBuilder/HumanoidContent.h"

#include <string>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"

void FillHumanoidClip(AnimationClip& clip, float knees)
{
    struct Value
    {
        std::string name;
        float value;
    };
    // The body's height is taken off the foot goals, so 0.25 is stored as -0.75.
    const Value values[] = {
        {"BodyT.x", 0}, {"BodyT.y", 1.0f}, {"BodyT.z", 0}, {"BodyQ.w", 1},
        // The goals' curves are in the body's frame.
        {"LeftFootT.x", -0.1f}, {"LeftFootT.y", 0.25f - 1.0f}, {"LeftFootT.z", 0.15f}, {"LeftFootQ.w", 1},
        {"RightFootT.x", 0.1f}, {"RightFootT.y", 0.25f - 1.0f}, {"RightFootT.z", 0.15f}, {"RightFootQ.w", 1},
        {"Muscle21", knees}, {"Muscle29", knees},
    };
    clip.SetAnimationType(AnimationClip::kHumanoidAnimationType);
    // The mode BuildMuscleClip compares with its kWrapLoop.
    clip.SetWrapMode(2);
    for (const Value& v : values)
    {
        FloatCurve curve;
        curve.classID = ClassID_Animator;
        curve.attribute = v.name;
        // Two equal keys hold the value and give the curve its length of 1 s.
        for (float t : {0.0f, 1.0f})
            curve.curve.AddKey(Keyframe(t, v.value));
        // Curves are appended, so a clip filled twice holds each one twice.
        clip.GetFloatCurves().push_back(curve);
    }
}
