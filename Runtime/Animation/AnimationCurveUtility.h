#pragma once

#include "Runtime/Animation/AnimationCurve.h"

// Operations that rebuild curves rather than evaluate them: cutting a time range, closing a
// curve with a loop key, merging a float curve into one component of a vector or rotation
// curve, and keeping rotation keys on one hemisphere.

// A key at t on the segment k0..k1 that keeps the curve's shape (value and slope of the
// Hermite segment there); outside the segment the nearer end's value with flat slopes.
template<class T>
KeyframeTpl<T> KeyAtTime(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float t);

// The key nearest to t; ties go to the earlier key. The curve must have keys.
template<class T>
int FindNearestKey(const AnimationCurveTpl<T>& curve, float t);

// Replaces the destination's keys with the source's keys on [begin, end] shifted to start at
// begin; false (destination untouched) for fewer than two keys or a range under 0.001.
template<class T>
bool ExtractRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float begin, float end);

// Adds a key at t repeating the first key, then smooths the seam.
template<class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float t);

template<class T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float weight);

// component is 0 to 2 for vectors, 0 to 3 for rotations.
template<class T>
void MergeCurveComponent(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination);

void EnsureQuaternionContinuity(AnimationCurveQuat& curve);
