/*
 * Evaluates a clip's curves at one wrapped time and writes the results straight to their targets.
 * Rotation, position and scale curves share SampleTransformCurves; float curves are then
 * dispatched by the kind of binding, either to a field or through the renderer targets. Paths are
 * bound from the given object's transform, and a curve that finds no target is skipped.
 */
#include "Runtime/Animator/SampleAnimationClip.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
    const float kQuaternionFloor = 1e-5f;
    const float kBoolThreshold = 0.001f;

    // Transform values and plain fields are written in place; the owner then refreshes what
    // depends on them.
    template<class T>
    void WriteField(const Animation::BoundCurve& bound, const T& value)
    {
        *static_cast<T*>(bound.targetAddress) = value;
        // Runs after each written value, so an object with several bound fields is refreshed once
        // per curve.
        bound.targetObject->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    template<class Curves, class Write>
    void SampleTransformCurves(Curves& curves, const char* attribute, Transform& root, float t, Write write)
    {
        AnimationBinder& binder = GetAnimationBinder();
        for (auto& record : curves)
        {
            // Curves with no key or a single one leave their property as it is.
            if (record.curve.GetKeyCount() <= 1)
                continue;
            Animation::BoundCurve bound;
            const CurveID id(record.path.c_str(), ClassID_Transform, attribute, nullptr, 0);
            if (binder.BindCurve(id, root, bound))
                write(bound, record.curve.EvaluateClamp(t));
        }
    }
}

void SampleAnimationClip(GameObject& go, AnimationClip& clip, float time, int wrapMode)
{
    const float t = AnimationState::WrapTime(time, clip.GetRange(), wrapMode);
    Transform* root = go.QueryComponent<Transform>();
    if (root == nullptr)
        return;
    SampleTransformCurves(clip.GetRotationCurves(), "m_LocalRotation", *root, t, [](const Animation::BoundCurve& bound, Quaternionf q) {
        const float length = Magnitude(q);
        // Interpolating components does not keep unit length, so the result is rescaled: (0, 0, 0,
        // 0.5) becomes (0, 0, 0, 1). Near zero length there is no usable direction to rescale, and
        // identity is written instead.
        WriteField(bound, length < kQuaternionFloor ? Quaternionf(0, 0, 0, 1) : q * (1.0f / length));
    });
    SampleTransformCurves(clip.GetPositionCurves(), "m_LocalPosition", *root, t,
                          [](const Animation::BoundCurve& bound, const Vector3f& v) { WriteField(bound, v); });
    SampleTransformCurves(clip.GetScaleCurves(), "m_LocalScale", *root, t,
                          [](const Animation::BoundCurve& bound, const Vector3f& v) { WriteField(bound, v); });

    AnimationBinder& binder = GetAnimationBinder();
    AnimationRendererTargets& targets = GetAnimationRendererTargets();
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() <= 1)
            continue;
        Animation::BoundCurve bound;
        const CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script.operator Object*(), 0);
        if (!binder.BindCurve(id, *root, bound))
            continue;
        const float v = record.curve.EvaluateClamp(t);
        const int kind = bound.GetKind();
        // Material curves keep the material index where other kinds keep an address; the
        // property is the binder's own field (the type word's bits cut long identifiers).
        const int materialIndex = int(reinterpret_cast<intptr_t>(bound.targetAddress));
        // The top four bits hold the color or scale-offset component: 0x20000000 gives 2.
        const int component = int(bound.bindType >> 28);
        Object& target = *bound.targetObject;
        // The index means something only for the material kinds, which alone test this flag. With
        // 2 materials, indices 0 and 1 pass; -1 and 2 leave the renderer untouched.
        const bool hasMaterial = materialIndex >= 0 && materialIndex < targets.GetMaterialCount(target);
        switch (kind)
        {
            case Animation::kBindFloat: WriteField(bound, v); break;
            // Values within 0.001 of zero count as false, so 0.0005 writes 0 and -0.5 writes 1.
            case Animation::kBindBool: WriteField<UInt8>(bound, (v > kBoolThreshold || v < -kBoolThreshold) ? 1 : 0); break;
            // The shape index sits above the low four bits: 0x30 gives 3.
            case Animation::kBindBlendShape: targets.SetBlendShapeWeight(target, int(bound.bindType >> 4), v); break;
            case Animation::kBindMaterialFloat:
                if (hasMaterial)
                    targets.SetMaterialFloat(target, materialIndex, bound.propertyID, v);
                break;
            case Animation::kBindMaterialColor:
                if (hasMaterial)
                    targets.SetMaterialColorComponent(target, materialIndex, bound.propertyID, component, v);
                break;
            case Animation::kBindMaterialScaleOffset:
                if (hasMaterial)
                    targets.SetMaterialTextureScaleOffsetComponent(target, materialIndex, bound.propertyID, component, v);
                break;
            default: break;
        }
    }
}
