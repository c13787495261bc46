// Sampling of an Animation: the active-state cache, the layer weights, the blends and the
// writes into the bound properties.
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Memory/MemoryMacros.h"

namespace
{
    // A weight has to be strictly above this for a state to take part.
    // AnimationState::ShowStoppedFrame relies on it by setting a weight only just above the limit,
    // so raising this value would hide that frame.
    const float kWeightEpsilon = 0.0001f;
    const float kBoolThreshold = 0.001f;
    const float kQuaternionFloor = 0.00001f;
    const int kPhysicsTransformChanged = 0x10;
    const size_t kStackScratchBytes = 2000;

    // Work memory of one blend: from the stack while small, else under the temporary label.
    // 16-byte aligned either way.
    template<class T>
    class ScratchArray
    {
    public:
        explicit ScratchArray(size_t count) : m_Heap(nullptr)
        {
            // The 15 spare bytes leave room to round the start up to a multiple of 16. For 4-byte
            // elements, 496 need 1984 + 15 = 1999 bytes and stay on the stack, while 497 need 2003
            // and go to the heap.
            const size_t bytes = count * sizeof(T) + 15;
            if (bytes < kStackScratchBytes)
                m_Data = reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(m_Stack) + 15) & ~uintptr_t(15));
            else
            {
                m_Heap = VIREO_MALLOC_ALIGNED(kMemAnimationTemp, count * sizeof(T), 16);
                m_Data = static_cast<T*>(m_Heap);
            }
        }
        ~ScratchArray()
        {
            // m_Heap is null when the stack buffer was used, so only a real allocation is freed,
            // under the label it was made with.
            if (m_Heap != nullptr)
                VIREO_FREE(kMemAnimationTemp, m_Heap);
        }
        // A copy would keep m_Data pointing into the other object's m_Stack, or free the same heap
        // block twice.
        ScratchArray(const ScratchArray&) = delete;
        ScratchArray& operator=(const ScratchArray&) = delete;
        T& operator[](size_t i) { return m_Data[i]; }
        T* Data() { return m_Data; }

    private:
        alignas(16) unsigned char m_Stack[kStackScratchBytes];
        void* m_Heap;
        T* m_Data;
    };

    bool IsContributing(const AnimationState& state)
    {
        // Blend mode 0 is the weighted blend. Mode 1 states are left to BlendAdditive and take no
        // share of the layer weights.
        return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kWeightEpsilon && state.GetBlendMode() == 0;
    }

    bool IsAdditivePlaying(const AnimationState& state)
    {
        return state.GetBlendMode() == 1 && state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kWeightEpsilon;
    }

    const void* StateCurve(const AnimationState& state, size_t boundIndex)
    {
        // The table runs parallel to m_BoundCurves: entry k is this state's curve for bound
        // property k, and null means the state does not animate it.
        const void** table = state.GetCurveIndices();
        return table != nullptr ? table[boundIndex] : nullptr;
    }

    // The layer rule. Groups are runs of one layer; a group starts at a contributing state
    // whose layer differs from the state just before it in the list, contributing or not.
    template<class Contributes>
    void CalculateLayerWeights(AnimationState* const* states, int count, Contributes contributes, float* weights, int* groups, float* sums)
    {
        // Groups earlier in the list take their share first and later ones divide what is left.
        // With group sums 0.6 and 1.0, the first is scaled by 1 and leaves 0.4, and the second is
        // scaled by 0.4, which gives 0.6 and 0.4.
        int group = 0;
        sums[0] = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            if (!contributes(i))
            {
                weights[i] = 0.0f;
                groups[i] = -1;
                continue;
            }
            // If the leading states do not contribute, group 0 can stay empty. Its sum of 0 then
            // takes nothing from the remaining share.
            if (i > 0 && states[i]->GetLayer() != states[i - 1]->GetLayer())
                sums[++group] = 0.0f;
            sums[group] += states[i]->GetWeight();
            groups[i] = group;
            weights[i] = states[i]->GetWeight();
        }
        float remaining = 1.0f;
        for (int g = 0; g <= group; ++g)
        {
            // A sum above one is shared out inside the group: weights 1 and 1 are scaled by 0.5
            // each and leave nothing for later groups. A sum below one is not raised here.
            const float divisor = std::max(sums[g], 1.0f);
            const float scale = divisor > kWeightEpsilon ? remaining / divisor : 0.0f;
            // This needs the group's sum, so it must run before the next line reuses sums[g] to
            // hold the scale.
            remaining = std::max(remaining - remaining * sums[g], 0.0f);
            sums[g] = scale;
        }
        float total = 0.0f;
        for (int i = 0; i < count; ++i)
            if (groups[i] >= 0)
            {
                weights[i] *= sums[groups[i]];
                total += weights[i];
            }
        // The final weights add up to one, so a lone state with weight 0.3 drives the property
        // fully. If nothing contributes, the weights all stay 0 and the division is avoided.
        const float normalize = total > kWeightEpsilon ? 1.0f / total : 0.0f;
        for (int i = 0; i < count; ++i)
            weights[i] *= normalize;
    }

    Quaternionf NormalizeOrIdentity(const Quaternionf& q)
    {
        // Opposed rotations can cancel to almost nothing, and dividing by such a length would give
        // huge or undefined values.
        const float length = Magnitude(q);
        return length < kQuaternionFloor ? Quaternionf(0, 0, 0, 1) : q * (1.0f / length);
    }

    // Collects the float, bool and blend-shape targets that are to be told their fields
    // changed: one entry each time the writes move on to another object.
    struct FieldChangeNotifier
    {
        std::vector<std::pair<SInt32, Object*>>& targets;
        Object* last = nullptr;
        explicit FieldChangeNotifier(std::vector<std::pair<SInt32, Object*>>& list) : targets(list) {}
        void Wrote(Object* target)
        {
            // Only the previous target is compared, so writes to A, A, B, A give three entries and
            // A is told twice. The instance ID is stored beside the pointer so that
            // NotifyChangedTargets can detect a destroyed target without touching it.
            if (target != last)
                targets.push_back(std::make_pair(target->GetInstanceID(), target));
            last = target;
        }
    };

    // Float-valued kinds: fields, bools, blend shapes and material properties.
    void WriteFloatValue(const Animation::BoundCurve& bound, float value, const std::vector<Animation::MaterialBinding>& materials,
                         FieldChangeNotifier& notifier)
    {
        AnimationRendererTargets& targets = GetAnimationRendererTargets();
        const int kind = bound.GetKind();
        switch (kind)
        {
            case Animation::kBindFloat:
                *static_cast<float*>(bound.targetAddress) = value;
                notifier.Wrote(bound.targetObject);
                break;
            // A bool is blended as a number first, so a curve at 1 and another at 0 with equal
            // shares give 0.5, which is written as true.
            case Animation::kBindBool:
                *static_cast<UInt8*>(bound.targetAddress) = (value > kBoolThreshold || value < -kBoolThreshold) ? 1 : 0;
                notifier.Wrote(bound.targetObject);
                break;
            case Animation::kBindBlendShape:
                // The shape index is kept in bindType above its lowest four bits.
                targets.SetBlendShapeWeight(*bound.targetObject, int(bound.bindType >> 4), value);
                notifier.Wrote(bound.targetObject);
                break;
            case Animation::kBindMaterialFloat:
            case Animation::kBindMaterialColor:
            case Animation::kBindMaterialScaleOffset:
            {
                // For the material kinds targetAddress is no address but an index into the
                // material bindings, and it must never be dereferenced.
                const size_t slot = size_t(reinterpret_cast<intptr_t>(bound.targetAddress));
                if (slot >= materials.size() || materials[slot].renderer == nullptr)
                    break;
                const Animation::MaterialBinding& binding = materials[slot];
                // The count is asked for at write time, so a renderer that has lost materials
                // since the binding is skipped.
                if (binding.materialIndex < 0 || binding.materialIndex >= targets.GetMaterialCount(*binding.renderer))
                    break;
                const int component = int(bound.bindType >> 28);
                if (kind == Animation::kBindMaterialFloat)
                    targets.SetMaterialFloat(*binding.renderer, binding.materialIndex, bound.propertyID, value);
                else if (kind == Animation::kBindMaterialColor)
                    targets.SetMaterialColorComponent(*binding.renderer, binding.materialIndex, bound.propertyID, component, value);
                else
                    targets.SetMaterialTextureScaleOffsetComponent(*binding.renderer, binding.materialIndex, bound.propertyID, component, value);
                break;
            }
            default:
                break;
        }
    }

    void WriteVector(const Animation::BoundCurve& bound, const Vector3f& value)
    {
        *static_cast<Vector3f*>(bound.targetAddress) = value;
        // The transform's scale kind depends on the scale, which was just written straight into
        // memory, so it has to be worked out again.
        if (bound.GetKind() == Animation::kBindScale)
            static_cast<Transform*>(bound.targetObject)->RecalculateScaleKind();
    }

    // One property from the states whose weights are given (0 for the states that take no
    // part). minWeight excludes states whose share is negligible; answers whether any took part.
    bool BlendProperty(const Animation::BoundCurve& bound, size_t index, AnimationState* const* states, const float* weights, int count,
                       float minWeight, const std::vector<Animation::MaterialBinding>& materials, FieldChangeNotifier& notifier)
    {
        const int kind = bound.GetKind();
        bool any = false;
        if (kind == Animation::kBindRotation)
        {
            // The sum starts at zero, so its dot product with the first value is 0 and that value
            // keeps its sign. It then sets the side the later ones are flipped to.
            Quaternionf q(0, 0, 0, 0);
            for (int i = 0; i < count; ++i)
            {
                const void* curve = StateCurve(*states[i], index);
                if (curve == nullptr || !(weights[i] > minWeight))
                    continue;
                const Quaternionf value = static_cast<const AnimationCurveQuat*>(curve)->EvaluateClamp(states[i]->GetWrappedTime());
                float w = weights[i];
                // q and -q are the same rotation. Without the flip, two equal rotations stored
                // with opposite signs and weights of 0.5 would cancel out.
                if (Dot(q, value) < 0.0f)
                    w = -w;
                q = q + value * w;
                any = true;
            }
            // When no state took part, the property keeps the value it had. The same holds for
            // vectors and floats below.
            if (any)
                *static_cast<Quaternionf*>(bound.targetAddress) = NormalizeOrIdentity(q);
            return any;
        }
        if (kind == Animation::kBindPosition || kind == Animation::kBindScale)
        {
            Vector3f sum(0, 0, 0);
            for (int i = 0; i < count; ++i)
            {
                const void* curve = StateCurve(*states[i], index);
                if (curve == nullptr || !(weights[i] > minWeight))
                    continue;
                sum = sum + static_cast<const AnimationCurveVec3*>(curve)->EvaluateClamp(states[i]->GetWrappedTime()) * weights[i];
                any = true;
            }
            if (any)
                WriteVector(bound, sum);
            return any;
        }
        // The remaining kinds all read their curve as an AnimationCurve. The casts in this method
        // are unchecked, so a bound property's kind must agree with the curve type in the state
        // tables.
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const void* curve = StateCurve(*states[i], index);
            if (curve == nullptr || !(weights[i] > minWeight))
                continue;
            sum += static_cast<const AnimationCurve*>(curve)->EvaluateClamp(states[i]->GetWrappedTime()) * weights[i];
            any = true;
        }
        if (any)
            WriteFloatValue(bound, sum, materials, notifier);
        return any;
    }
}

void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if (m_DirtyMask & kRebindDirtyMask)
        RebuildBoundCurves();
    // Sorting must come before blending, since CalculateLayerWeights finds the layers by comparing
    // neighbours in the list.
    if (m_DirtyMask & kLayersDirtyMask)
        SortAnimationStates();
    if (m_BoundCurves.empty())
        return;
    m_ChangedTargets.clear();
    // False means that the states may not fit the cache, so the whole list is blended. True with
    // no active state writes no base values, but additive states are still applied.
    if (!UpdateActiveStateCache())
        BlendGeneric();
    else if (m_ActiveStateCount != 0)
        BlendOptimized();
    // It reads the values the base blend has just written and adds to them, so it must follow that
    // blend and precede the notifications.
    BlendAdditive();
    NotifyAnimatedTransforms();
    NotifyChangedTargets();
}

// Told once every value is written, so that no component code runs between the writes; a
// target that an earlier one destroyed is skipped.
void Animation::NotifyChangedTargets()
{
    if (m_ChangedTargets.empty())
        return;
    std::vector<std::pair<SInt32, Object*>> targets;
    // Swapping empties the member before any component code runs, so a callback that samples this
    // Animation again cannot change the list being walked.
    targets.swap(m_ChangedTargets);
    for (const std::pair<SInt32, Object*>& target : targets)
        if (Object::FindLoadedObject(target.first) == target.second)
            target.second->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

bool Animation::UpdateActiveStateCache()
{
    const size_t count = m_AnimationStates.size();
    int taken = 0;
    bool changed = false;
    for (size_t i = 0; i < count; ++i)
    {
        AnimationState* state = m_AnimationStates[i];
        if (!IsContributing(*state))
            continue;
        // Position counts as well as membership: the same states in a new order are a change,
        // because the mask bits refer to positions.
        if (m_ActiveStates[taken] != state)
        {
            m_ActiveStates[taken] = state;
            changed = true;
        }
        ++taken;
        // A full cache is accepted only if it was filled by the last state of the list. The states
        // still to come are not examined, so even idle ones there lead to the generic path.
        if (taken == kActiveStateCacheSize && i + 1 < count)
        {
            // The entries are overwritten while the masks still describe the earlier set:
            // forget the set so that the next call recomputes the masks.
            m_ActiveStateCount = 0;
            return false;
        }
    }
    if (taken == m_ActiveStateCount && !changed)
        return true;
    m_ActiveStateCount = taken;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        UInt32 mask = 0;
        // Bit i stands for active state i: curves in states 0 and 2 give mask 5. The cache size
        // must therefore not exceed the 32 bits of the mask.
        for (int i = 0; i < taken; ++i)
            if (StateCurve(*m_ActiveStates[i], k) != nullptr)
                mask |= 1u << i;
        m_BoundCurves[k].stateMask = mask;
    }
    return true;
}

void Animation::BlendOptimized()
{
    float weights[kActiveStateCacheSize];
    int groups[kActiveStateCacheSize];
    float sums[kActiveStateCacheSize];
    // Zero cannot match a mask that reaches the comparison below, as empty masks are skipped, so
    // the first blended property computes the weights.
    UInt32 weightsMask = 0;
    FieldChangeNotifier notifier(m_ChangedTargets);
    const int count = m_ActiveStateCount;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        if (bound.stateMask == 0 || bound.GetKind() == kBindUnbound)
            continue;
        // Neighbouring properties animated by the same states have the same mask and reuse the
        // weights, which saves a calculation per curve.
        if (bound.stateMask != weightsMask)
        {
            weightsMask = bound.stateMask;
            CalculateLayerWeights(m_ActiveStates, count, [weightsMask](int i) { return ((weightsMask >> i) & 1u) != 0; }, weights, groups, sums);
        }
        // States outside the mask have weight 0 and are skipped; a state inside it with
        // weight 0 would add nothing.
        BlendProperty(bound, k, m_ActiveStates, weights, count, 0.0f, m_MaterialBindings, notifier);
    }
}

void Animation::BlendGeneric()
{
    const int count = int(m_AnimationStates.size());
    ScratchArray<float> weights{size_t(count)};
    ScratchArray<int> groups{size_t(count)};
    // CalculateLayerWeights writes sums[0] even for an empty list, hence the extra element.
    ScratchArray<float> sums{size_t(count) + 1};
    AnimationState* const* states = m_AnimationStates.data();
    FieldChangeNotifier notifier(m_ChangedTargets);
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        if (bound.GetKind() == kBindUnbound)
            continue;
        // There are no masks on this path, so the weights are worked out anew for each bound
        // property.
        CalculateLayerWeights(states, count, [states, k](int i) { return IsContributing(*states[i]) && StateCurve(*states[i], k) != nullptr; },
                              weights.Data(), groups.Data(), sums.Data());
        BlendProperty(bound, k, states, weights.Data(), count, kWeightEpsilon, m_MaterialBindings, notifier);
    }
}

void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    // List order is kept, and it matters because rotations are multiplied on one after another.
    for (AnimationState* state : m_AnimationStates)
        if (IsAdditivePlaying(*state))
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        const int kind = bound.GetKind();
        if (kind == kBindRotation)
        {
            Quaternionf q = *static_cast<const Quaternionf*>(bound.targetAddress);
            bool any = false;
            for (AnimationState* state : additive)
            {
                const AnimationCurveQuat* curve = static_cast<const AnimationCurveQuat*>(StateCurve(*state, k));
                if (curve == nullptr)
                    continue;
                // Additive weights are limited to 0 to 1 and used directly, without layer shares
                // or normalising.
                const float w = state->GetWeight() >= 0.0f ? std::min(state->GetWeight(), 1.0f) : 0.0f;
                // The offset is measured from the clip's first key, so at that pose it is the
                // identity and adds nothing. The curve must have at least one key.
                Quaternionf d = Conjugate(curve->GetKey(0).value) * curve->EvaluateClamp(state->GetWrappedTime());
                if (d.w < 0.0f)
                    d = -d;
                // This blends from the identity towards d and normalises. A half turn (0, 0, 1, 0)
                // at weight 0.5 becomes (0, 0, 0.5, 0.5), a quarter turn once normalised.
                const Quaternionf s = NormalizeOrIdentity(Quaternionf(d.x * w, d.y * w, d.z * w, (d.w - 1.0f) * w + 1.0f));
                q = q * s;
                any = true;
            }
            if (any)
                *static_cast<Quaternionf*>(bound.targetAddress) = NormalizeOrIdentity(q);
        }
        else if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f value = *static_cast<const Vector3f*>(bound.targetAddress);
            bool any = false;
            for (AnimationState* state : additive)
            {
                const AnimationCurveVec3* curve = static_cast<const AnimationCurveVec3*>(StateCurve(*state, k));
                if (curve == nullptr)
                    continue;
                const float w = state->GetWeight() >= 0.0f ? std::min(state->GetWeight(), 1.0f) : 0.0f;
                // With 2 at the first key, 5 now and weight 0.5, this adds 1.5. Scale is treated
                // the same way, by adding and not multiplying.
                value = value + (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * w;
                any = true;
            }
            if (any)
                WriteVector(bound, value);
        }
    }
}

void Animation::NotifyAnimatedTransforms()
{
    const int mask = m_AnimatedTransformMask | (m_AnimatePhysics ? kPhysicsTransformChanged : 0);
    // The blends write straight into the transforms' memory, so this call is how the transforms
    // learn of it. The whole list is told, whether or not a value was written this time.
    for (Transform* transform : m_AnimatedTransforms)
        transform->NotifyTransformChanged(mask);
}
