#include "Runtime/Animator/Animator.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorEntryPoints.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

using namespace motivo;
using namespace motivo::statemachine;

// One clip of a layer slot, bound to the avatar's skeleton and the controller's parameters.
struct BoundClip
{
    const ClipMuscleConstant* constant;
    ClipMemory* memory;
    ClipOutput* output;
    int32_t* node;       // per curve: skeleton node, -1 when unbound
    uint8_t* channel;    // per curve: 0-2 translation, 4-7 rotation, 8-10 scale
    int32_t* parameter;  // per curve: float index of a controller parameter, -1 for none
    uint32_t curveCount;
};

struct LayerClips
{
    BoundClip* clips;  // null entries have no constant
    uint32_t count;
};

// What the evaluation needs besides the packed memory: the state machines' workspaces and
// outputs, the clip bindings and the scratch poses, all built at preparation.
struct AnimatorRuntime
{
    StateMachineWorkspace** workspaces;
    StateMachineOutput** outputs;
    uint32_t machineCount;
    float* motionSetWeights;
    LayerClips* layers;
    SkeletonPose* clipPose;
    SkeletonPose* layerPose;
    uint32_t* nodeFlags;
    uint32_t floatCount;
    float* layerValues;
    float* layerValueWeights;
};

namespace
{
    const uint32_t kBoundChannelBits = 0x7f7u;
    const uint32_t kWrittenShift = 12;

    int gAnimatorCount = 0;

    bool IsFloatType(uint32_t type) { return type == kFloatType; }

    const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
    {
        const int32_t at = constant != nullptr ? FindValueIndex(constant, id) : -1;
        return at >= 0 ? &constant->m_ValueArray[uint32_t(at)] : nullptr;
    }

    void SetChannel(xform& x, uint32_t channel, float v)
    {
        float* lanes = channel < 3 ? &x.t.x : (channel < 8 ? &x.q.x : &x.s.x);
        lanes[channel < 3 ? channel : (channel < 8 ? channel - 4 : channel - 8)] = v;
    }

    // Runs job over every animator of the list: one job each, on the scheduler's workers
    // when a group is free, else on this thread.
    void RunGroup(Animator* const* animators, size_t count, JobFunc job)
    {
        JobScheduler* scheduler = GetJobSchedulerIfCreated();
        const JobScheduler::JobGroupID group = scheduler != nullptr ? scheduler->BeginGroup(int(count)) : -1;
        if (group == -1)
        {
            for (size_t i = 0; i < count; ++i)
                job(animators[i]);
            return;
        }
        for (size_t i = 0; i < count; ++i)
            scheduler->SubmitJob(group, job, animators[i], nullptr);
        scheduler->WaitForGroup(group);
    }

    void* EvaluateJob(void* animator)
    {
        static_cast<Animator*>(animator)->Evaluate();
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// The manager

float AnimatorManagerImpl::FrameDelta() { return GetTimeManager().GetFrameTime().deltaTime; }
float AnimatorManagerImpl::FixedDelta() { return GetTimeManager().GetFixedDeltaTime(); }

void AnimatorManagerImpl::Run(dynamic_array<Animator*>& list, float dt, bool pass1, bool pass2)
{
    if (list.empty() || dt == 0.0f)
        return;
    // The passes may run scripts that change the list: work on a copy of it.
    working.assign(list.begin(), list.end());
    Animator::UpdateAnimators(working.data(), working.size(), dt, pass1, pass2);
}

namespace
{
    AnimatorManagerImpl* gManager = nullptr;
}

AnimatorManagerImpl* GetAnimatorManagerImpl() { return gManager; }

AnimatorManager* GetAnimatorManager() { return gAnimatorCount > 0 ? gManager : nullptr; }

// ---------------------------------------------------------------------------------------------
// Messages

namespace
{
    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<Animator*>(receiver)->OnTransformChanged(data.GetInt());
    }
    void OnAssetModifiedHandler(Object* receiver, int, MessageData&) { static_cast<Animator*>(receiver)->ClearRuntimeState(); }
    void OnDidAddComponentHandler(Object* receiver, int, MessageData& data)
    {
        Object* added = reinterpret_cast<Object*>(data.data);
        if (added != nullptr && added->IsDerivedFrom(ClassID_Renderer))
            static_cast<Animator*>(receiver)->UpdateCulling();
    }
    void RendererEvent(void* userData, Object* sender, int eventKind)
    {
        static_cast<Animator*>(userData)->OnRendererEvent(*static_cast<Renderer*>(sender), eventKind);
    }
}

void Animator::InitializeClass()
{
    RegisterMessageTable(ClassID_Animator, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    RegisterMessageTable(ClassID_Animator, kOnDidModifyAnimatorController, &OnAssetModifiedHandler);
    RegisterMessageTable(ClassID_Animator, kOnDidModifyAvatar, &OnAssetModifiedHandler);
    RegisterMessageTable(ClassID_Animator, kOnDidAddComponent, &OnDidAddComponentHandler, ClassID_Component);
    if (gManager == nullptr)
        gManager = new AnimatorManagerImpl();
}

void Animator::CleanupClass()
{
    delete gManager;
    gManager = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Component

Animator::Animator(MemLabelId label)
    : Behaviour(label)
    , m_UpdateListIndex(-1)
    , m_FixedListIndex(-1)
    , m_Visible(false)
    , m_CullingMode(1)
    , m_Allocator(16 * 1024)
    , m_AvatarDefinition(nullptr)
    , m_AvatarInput(nullptr)
    , m_AvatarOutput(nullptr)
    , m_AvatarMemory(nullptr)
    , m_ControllerDefinition(nullptr)
    , m_ControllerMemory(nullptr)
    , m_Runtime(nullptr)
    , m_LayerCount(0)
    , m_RootDeltaPosition(0, 0, 0)
    , m_RootDeltaRotation(0, 0, 0, 1)
    , m_ApplyRootMotion(true)
    , m_AnimatePhysics(false)
    , m_Speed(1.0f)
    , m_LogWarnings(true)
    , m_WriteFlag(false)
    , m_BoundTransforms(kMemAnimation)
    , m_BoundNodes(kMemAnimation)
    , m_ResolvedTransforms(kMemAnimation)
    , m_WatchedRenderers(kMemAnimation)
    , m_AvatarListener(this)
    , m_ControllerListener(this)
    , m_PackedMemorySize(0)
{
    ++gAnimatorCount;
}

Animator::~Animator()
{
    RemoveFromManager();
    ClearRuntimeState();
    --gAnimatorCount;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.TransferWithTypeString(m_CullingMode, "m_CullingMode", "int");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = 1;
    m_ApplyRootMotion = true;
    m_AnimatePhysics = false;
}

bool Animator::ShouldBeListed() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive() && m_Avatar.GetInstanceID() != 0 && m_Controller.GetInstanceID() != 0;
}

void Animator::UpdateManagerMembership()
{
    const bool listed = m_UpdateListIndex != -1 || m_FixedListIndex != -1;
    if (ShouldBeListed() && !listed)
        AddToManager();
    else if (!ShouldBeListed() && listed)
        RemoveFromManager();
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        Prepare();
    UpdateManagerMembership();
}

void Animator::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    UpdateManagerMembership();
}

void Animator::Deactivate(DeactivateOperation)
{
    RemoveFromManager();
}

void Animator::AddToManager()
{
    if (gManager == nullptr || !ShouldBeListed() || m_UpdateListIndex != -1 || m_FixedListIndex != -1)
        return;
    dynamic_array<Animator*>& list = m_AnimatePhysics ? gManager->fixedList : gManager->updateList;
    (m_AnimatePhysics ? m_FixedListIndex : m_UpdateListIndex) = int(list.size());
    list.push_back(this);
}

void Animator::RemoveFromManager()
{
    if (gManager == nullptr)
        return;
    struct Entry
    {
        dynamic_array<Animator*>* list;
        int Animator::*index;
    };
    const Entry entries[2] = {{&gManager->updateList, &Animator::m_UpdateListIndex}, {&gManager->fixedList, &Animator::m_FixedListIndex}};
    for (const Entry& entry : entries)
    {
        const int at = this->*entry.index;
        if (at == -1)
            continue;
        dynamic_array<Animator*>& list = *entry.list;
        Animator* last = list.back();
        list[size_t(at)] = last;
        last->*entry.index = at;
        list.pop_back();
        this->*entry.index = -1;
    }
}

void Animator::OnTransformChanged(int flags)
{
    if (m_AvatarMemory == nullptr || m_ControllerMemory == nullptr)
        return;
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    if (flags & 1)
    {
        const Vector3f p = transform->GetPosition();
        m_AvatarMemory->m_AvatarX.t = Float4(p.x, p.y, p.z, 0);
    }
    if (flags & 2)
    {
        const Quaternionf q = transform->GetRotation();
        m_AvatarMemory->m_AvatarX.q = Float4(q.x, q.y, q.z, q.w);
    }
}

void Animator::ReportWarning(const std::string& text)
{
    if (m_LogWarnings)
        VIREO_REPORT(text, kReportWarning, GetInstanceID());
}

bool Animator::GetFloatParameter(UInt32 id, float& value) const
{
    if (m_AvatarMemory == nullptr || m_ControllerDefinition == nullptr)
        return false;
    const ValueConstant* entry = FindParameter(m_ControllerDefinition->m_Values.Get(), id);
    if (entry == nullptr || !IsFloatType(entry->m_Type))
        return false;
    value = m_AvatarMemory->m_ControllerMemory->m_Values->m_FloatValues[entry->m_Index];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Culling

void Animator::ClearWatchedRenderers()
{
    for (Renderer* renderer : m_WatchedRenderers)
        renderer->RemoveEvent(&RendererEvent, this);
    m_WatchedRenderers.clear();
}

void Animator::UpdateCulling()
{
    ClearWatchedRenderers();
    if (m_CullingMode != 1)
    {
        m_Visible = true;
        return;
    }
    bool visible = false;
    struct Walk
    {
        static void Collect(Animator& self, Transform& transform, bool& visible)
        {
            if (GameObject* go = transform.GetGameObjectPtr())
                if (Component* found = go->FindComponentDerivedFrom(ClassID_Renderer))
                {
                    Renderer* renderer = static_cast<Renderer*>(found);
                    renderer->AddEvent(&RendererEvent, &self);
                    self.m_WatchedRenderers.push_back(renderer);
                    visible = visible || renderer->IsVisibleInScene();
                }
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
                Collect(self, transform.GetChild(i), visible);
        }
    };
    if (Transform* transform = QueryComponent<Transform>())
        Walk::Collect(*this, *transform, visible);
    m_Visible = visible;
}

void Animator::OnRendererEvent(Renderer& renderer, int eventKind)
{
    if (eventKind == kBecameVisibleEvent)
        SetVisible(true);
    else if (eventKind == kBecameInvisibleEvent || eventKind == kWillDestroyEvent)
    {
        if (eventKind == kWillDestroyEvent)
        {
            Renderer** it = std::find(m_WatchedRenderers.begin(), m_WatchedRenderers.end(), &renderer);
            if (it != m_WatchedRenderers.end())
            {
                renderer.RemoveEvent(&RendererEvent, this);
                *it = m_WatchedRenderers.back();
                m_WatchedRenderers.pop_back();
            }
        }
        bool any = false;
        for (Renderer* watched : m_WatchedRenderers)
            any = any || watched->IsVisibleInScene();
        SetVisible(any);
    }
}

void Animator::SetVisible(bool visible)
{
    // Renderer events arrive inside camera culling, where moving transforms would change what
    // is being culled: an animator that comes into view writes its pose at the next pass 2.
    m_Visible = visible;
}

// ---------------------------------------------------------------------------------------------
// Preparation

void Animator::ClearRuntimeState()
{
    ClearWatchedRenderers();
    m_AvatarDefinition = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarMemory = nullptr;
    m_ControllerDefinition = nullptr;
    m_ControllerMemory = nullptr;
    m_Runtime = nullptr;
    m_LayerCount = 0;
    m_PackedMemorySize = 0;
    m_Allocator.Release();
    UnlinkDependency(m_AvatarListener);
    UnlinkDependency(m_ControllerListener);
}

bool Animator::IsPrepared()
{
    if (m_AvatarMemory == nullptr || m_ControllerMemory == nullptr)
        Prepare();
    return m_AvatarMemory != nullptr && m_ControllerMemory != nullptr;
}

bool Animator::BindSkeleton(const AvatarDefinition& definition)
{
    m_BoundTransforms.clear();
    m_BoundNodes.clear();
    Transform* root = QueryComponent<Transform>();
    m_BoundTransforms.push_back(root != nullptr ? root->GetInstanceID() : 0);
    m_BoundNodes.push_back(0);
    const Skeleton& skeleton = *definition.m_AvatarSkeleton.Get();
    Avatar* avatar = m_Avatar;
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        const std::string& name = avatar->GetNodeName(skeleton.m_ID[i]);
        if (name.empty())
        {
            VIREO_REPORT("Binding Skeleton to Avatar failed", kReportError, GetInstanceID());
            m_BoundTransforms.clear();
            m_BoundNodes.clear();
            return false;
        }
        struct Search
        {
            static Transform* Find(Transform& parent, const std::string& name)
            {
                for (int c = 0; c < parent.GetChildrenCount(); ++c)
                {
                    Transform& child = parent.GetChild(c);
                    GameObject* go = child.GetGameObjectPtr();
                    if (go != nullptr && name == go->GetName())
                        return &child;
                    if (Transform* found = Find(child, name))
                        return found;
                }
                return nullptr;
            }
        };
        Transform* found = root != nullptr ? Search::Find(*root, name) : nullptr;
        if (found == nullptr)
        {
            VIREO_REPORT(FormatString("[motivo]: BindSkeleton: cannot find Transform '%s'", name.c_str()), kReportLog, 0);
            continue;
        }
        // Two animators writing one transform would race in the write-back.
        bool shared = false;
        if (AnimatorManagerImpl* manager = gManager)
            for (dynamic_array<Animator*>* list : {&manager->updateList, &manager->fixedList})
                for (Animator* other : *list)
                    if (other != this &&
                        std::find(other->m_BoundTransforms.begin() + std::min<size_t>(1, other->m_BoundTransforms.size()),
                                  other->m_BoundTransforms.end(), found->GetInstanceID()) != other->m_BoundTransforms.end())
                        shared = true;
        if (shared)
        {
            ReportWarning(FormatString("Animator [%s] leaves Transform '%s' unbound: another Animator binds it", GetName(), name.c_str()));
            continue;
        }
        m_BoundTransforms.push_back(found->GetInstanceID());
        m_BoundNodes.push_back(SInt32(i));
    }
    return true;
}

void Animator::Prepare()
{
    ClearRuntimeState();
    Avatar* avatar = m_Avatar;
    if (avatar == nullptr)
        return;
    const AvatarDefinition* definition = avatar->GetDefinition();
    if (definition == nullptr || !BindSkeleton(*definition))
        return;
    LinkDependent(avatar->GetDependents(), m_AvatarListener);
    m_AvatarDefinition = definition;
    const Skeleton* skeleton = definition->m_AvatarSkeleton.Get();
    AvatarState* state = CreateAvatarState(m_Allocator);
    m_AvatarInput = CreateAvatarStepArgs(m_Allocator);
    m_AvatarOutput = CreateAvatarStepResult(skeleton, m_Allocator);

    AnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    const ControllerDefinition* controllerDefinition = controller->GetDefinition();
    if (controllerDefinition == nullptr)
        return;
    for (const PPtr<AnimationClip>& reference : controller->GetClips())
    {
        AnimationClip* clip = reference;
        if (clip != nullptr && clip->GetRuntimeAsset() == nullptr)
            ReportWarning(FormatString("Animatorcontroller failed to load AnimationClip %s", clip->GetName()));
    }
    LinkDependent(controller->GetDependents(), m_ControllerListener);
    m_ControllerDefinition = controllerDefinition;
    BindController(*controllerDefinition);

    state->m_ControllerMemory.Set(m_ControllerMemory);
    size_t size = 0;
    m_AvatarMemory = PackAvatarState(*state, m_Allocator, size);
    m_PackedMemorySize = UInt32(size);
    if (Transform* transform = QueryComponent<Transform>())
    {
        const Vector3f p = transform->GetPosition();
        const Quaternionf q = transform->GetRotation();
        m_AvatarMemory->m_AvatarX.t = Float4(p.x, p.y, p.z, 0);
        m_AvatarMemory->m_AvatarX.q = Float4(q.x, q.y, q.z, q.w);
    }
    UpdateCulling();
}

void Animator::BindController(const ControllerDefinition& controller)
{
    memory::Allocator& a = m_Allocator;
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    ControllerMemory* cm = memory::AllocateRecord<ControllerMemory>(a, 4);
    cm->m_StateMachineCount = controller.m_StateMachineCount;
    OffsetPtr<StateMachineMemory>* machines = memory::AllocateZeroArray<OffsetPtr<StateMachineMemory>>(a, controller.m_StateMachineCount, 4);
    cm->m_StateMachineMemory.Set(machines);
    AnimatorRuntime* runtime = memory::AllocateRecord<AnimatorRuntime>(a, alignof(AnimatorRuntime));
    runtime->machineCount = controller.m_StateMachineCount;
    runtime->workspaces = memory::AllocateZeroArray<StateMachineWorkspace*>(a, controller.m_StateMachineCount);
    runtime->outputs = memory::AllocateZeroArray<StateMachineOutput*>(a, controller.m_StateMachineCount);
    std::vector<const StateMachineConstant*> constants(controller.m_StateMachineCount);
    uint32_t motionSets = 1;
    for (uint32_t i = 0; i < controller.m_StateMachineCount; ++i)
    {
        constants[i] = controller.m_StateMachineArray[i].Get();
        motionSets = std::max(motionSets, constants[i]->m_MotionSetCount);
    }
    const uint32_t capacity = GetClipCapacity(constants.data(), uint32_t(constants.size()));
    for (uint32_t i = 0; i < controller.m_StateMachineCount; ++i)
    {
        machines[i].Set(CreateStateMachineMemory(*constants[i], a));
        runtime->workspaces[i] = CreateStateMachineWorkspace(*constants[i], capacity, a);
        runtime->outputs[i] = CreateStateMachineOutput(*constants[i], capacity, a);
    }
    runtime->motionSetWeights = memory::AllocateZeroArray<float>(a, motionSets);

    const uint32_t layers = controller.m_LayerCount;
    m_LayerCount = layers;
    cm->m_HumanLayerCount = layers;
    cm->m_InteruptedTransitionsBlendingStateArray.Set(memory::AllocateZeroArray<motivo::BlendingState>(a, layers, 16));
    float* weights = memory::AllocateZeroArray<float>(a, layers);
    for (uint32_t j = 0; j < layers; ++j)
        weights[j] = controller.m_LayerArray[j]->m_DefaultWeight;
    cm->m_LayerWeights.Set(weights);
    cm->m_LayerSkeletonMask.Set(memory::AllocateZeroArray<OffsetPtr<SkeletonNodeWeights>>(a, layers, 4));
    const uint32_t valueCount = parameters != nullptr ? parameters->m_Count : 0;
    cm->m_AdditionalCount = valueCount;
    cm->m_IsAdditionalArray.Set(memory::AllocateZeroArray<bool>(a, valueCount));
    ValueArray* values = CreateValueArray(parameters, a);
    if (const ValueArray* defaults = controller.m_DefaultValues.Get())
        CopyValueArray(*defaults, *values);
    cm->m_Values.Set(values);
    m_ControllerMemory = cm;

    const Skeleton& skeleton = *m_AvatarDefinition->m_AvatarSkeleton.Get();
    runtime->clipPose = CreateSkeletonPose(skeleton, a);
    runtime->layerPose = CreateSkeletonPose(skeleton, a);
    runtime->nodeFlags = memory::AllocateZeroArray<uint32_t>(a, skeleton.m_Count);
    runtime->floatCount = values->m_FloatCount;
    runtime->layerValues = memory::AllocateZeroArray<float>(a, values->m_FloatCount);
    runtime->layerValueWeights = memory::AllocateZeroArray<float>(a, values->m_FloatCount);
    runtime->layers = memory::AllocateZeroArray<LayerClips>(a, layers);
    m_Runtime = runtime;
    BindClips(controller);
}

void Animator::BindClips(const ControllerDefinition& controller)
{
    memory::Allocator& a = m_Allocator;
    AnimatorController* asset = m_Controller;
    const AnimatorController::Clips& clips = asset->GetClips();
    UnlinkAllDependents(asset->GetClipLinks());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            LinkDependents(asset->GetClipLinks(), clip->GetDependents());

    const Skeleton& skeleton = *m_AvatarDefinition->m_AvatarSkeleton.Get();
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    bool* additional = m_ControllerMemory->m_IsAdditionalArray.Get();
    const bool human = IsHuman(*m_AvatarDefinition);
    uint32_t portIDs[10];
    const uint32_t channels[10] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int c = 0; c < 10; ++c)
        portIDs[c] = GetGraphPortID(kGraphPortPositionX + c);

    size_t cursor = 0;
    for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
    {
        const LayerDefinition& layer = *controller.m_LayerArray[j].Get();
        const StateMachineConstant& machine = *controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        uint32_t slots = 0;
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s].Get();
            if (layer.m_MotionSetIndex < state.m_BlendTreeConstantIndexCount)
                slots = std::max(slots, state.m_LeafInfoArray[layer.m_MotionSetIndex].m_IndexOffset +
                                            state.m_LeafInfoArray[layer.m_MotionSetIndex].m_Count);
        }
        const uint32_t taken = uint32_t(std::min<size_t>(slots, clips.size() - cursor));
        LayerClips& bound = m_Runtime->layers[j];
        bound.count = taken;
        bound.clips = memory::AllocateZeroArray<BoundClip>(a, taken);
        for (uint32_t n = 0; n < taken; ++n)
        {
            AnimationClip* clip = clips[cursor + n];
            const ClipMuscleConstant* constant = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
            if (constant == nullptr || constant->m_Clip.IsNull() || GetClipCurveCount(*constant->m_Clip.Get()) == 0)
                continue;
            const Clip& data = *constant->m_Clip.Get();
            BoundClip& b = bound.clips[n];
            b.constant = constant;
            b.memory = CreateClipMemory(data, a);
            b.output = CreateClipOutput(data, a);
            b.curveCount = GetClipCurveCount(data);
            b.node = memory::AllocateArray<int32_t>(a, b.curveCount);
            b.channel = memory::AllocateZeroArray<uint8_t>(a, b.curveCount);
            b.parameter = memory::AllocateArray<int32_t>(a, b.curveCount);
            const ValueArrayConstant* binding = data.m_Binding.Get();
            const uint32_t floats = b.output->m_Values->m_FloatCount;
            for (uint32_t k = 0; k < b.curveCount; ++k)
            {
                b.node[k] = -1;
                b.parameter[k] = -1;
                if (binding == nullptr || k >= binding->m_Count || binding->m_ValueArray[k].m_Index >= floats)
                    continue;
                const ValueConstant& entry = binding->m_ValueArray[k];
                for (int c = 0; c < 10; ++c)
                    if (entry.m_TypeID == portIDs[c])
                    {
                        const int32_t node = entry.m_ID == 0 ? 0 : FindSkeletonNode(skeleton, entry.m_ID);
                        if (node >= 0)
                        {
                            b.node[k] = node;
                            b.channel[k] = uint8_t(channels[c]);
                            m_Runtime->nodeFlags[node] |= 1u << channels[c];
                        }
                    }
            }
            for (uint32_t i = 0; i < constant->m_AdditionalCurveIndexArray.count; ++i)
            {
                const int32_t k = constant->m_AdditionalCurveIndexArray.data[i];
                if (k < 0 || uint32_t(k) >= b.curveCount || binding == nullptr || uint32_t(k) >= binding->m_Count ||
                    binding->m_ValueArray[uint32_t(k)].m_Index >= floats)
                    continue;
                const int32_t at = parameters != nullptr ? FindValueIndex(parameters, binding->m_ValueArray[uint32_t(k)].m_ID) : -1;
                if (at < 0 || !IsFloatType(parameters->m_ValueArray[uint32_t(at)].m_Type))
                    continue;
                additional[at] = true;
                b.parameter[k] = int32_t(parameters->m_ValueArray[uint32_t(at)].m_Index);
            }
            if (!human && clip->IsHumanMotion())
                ReportWarning(FormatString("Generic Animator [%s] has a human AnimationClip [%s] that cannot be applied on non-human Animator",
                                           GetName(), clip->GetName()));
        }
        cursor += taken;
    }
}

// ---------------------------------------------------------------------------------------------
// The passes

void Animator::SetUpPass1Inputs(float dt)
{
    m_AvatarInput->m_DeltaTime = dt * m_Speed;
}

void Animator::Evaluate()
{
    const ControllerDefinition& controller = *m_ControllerDefinition;
    AvatarState& state = *m_AvatarMemory;
    ControllerMemory& memory = *state.m_ControllerMemory.Get();
    AnimatorRuntime& runtime = *m_Runtime;
    ValueArray& values = *memory.m_Values.Get();
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    const float* layerWeights = memory.m_LayerWeights.Get();
    m_RootDeltaPosition = Vector3f(0, 0, 0);
    m_RootDeltaRotation = Quaternionf(0, 0, 0, 1);

    // The state machines advance on the values of the last update.
    for (uint32_t i = 0; i < runtime.machineCount; ++i)
    {
        for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
        {
            const LayerDefinition& layer = *controller.m_LayerArray[j].Get();
            if (layer.m_StateMachineIndex != i)
                continue;
            const uint32_t m = layer.m_MotionSetIndex;
            runtime.motionSetWeights[m] = m == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? layerWeights[j] : 0.0f);
        }
        StateMachineInput input = {m_AvatarInput->m_DeltaTime, &values, runtime.motionSetWeights, 0.0f, false};
        runtime.workspaces[i]->m_ValuesConstant = parameters;
        EvaluateStateMachine(*controller.m_StateMachineArray[i].Get(), input, *runtime.outputs[i], *memory.m_StateMachineMemory[i].Get(),
                             *runtime.workspaces[i]);
    }

    // Values that clips drive start from their defaults.
    const bool* additional = memory.m_IsAdditionalArray.Get();
    const ValueArray* defaults = controller.m_DefaultValues.Get();
    for (uint32_t v = 0; parameters != nullptr && v < parameters->m_Count; ++v)
    {
        const ValueConstant& entry = parameters->m_ValueArray[v];
        if (additional[v] && IsFloatType(entry.m_Type))
            values.m_FloatValues[entry.m_Index] = defaults != nullptr ? defaults->m_FloatValues[entry.m_Index] : 0.0f;
    }

    const uint32_t nodeCount = m_AvatarOutput->m_SkeletonPose->m_Count;
    const xform* defaultPose = m_AvatarDefinition->m_DefaultPose->m_X.Get();
    xform* out = m_AvatarOutput->m_SkeletonPose->m_X.Get();
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        runtime.nodeFlags[n] = (runtime.nodeFlags[n] & 0xff808fffu) | kNodeSelectedBit;
        out[n] = defaultPose[n];
    }

    xform* layerPose = runtime.layerPose->m_X.Get();
    xform* clipPose = runtime.clipPose->m_X.Get();
    for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
    {
        const LayerDefinition& layer = *controller.m_LayerArray[j].Get();
        const uint32_t m = layer.m_MotionSetIndex;
        const StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[layer.m_StateMachineIndex].Get();
        const float w = layerWeights[j] * machineMemory.m_MotionSetAutoWeightArray[m];
        if (j != 0 && !(w > 0.0f))
            continue;
        const StateMachineOutput& output = *runtime.outputs[layer.m_StateMachineIndex];
        const LayerClips& clips = runtime.layers[j];

        // The layer's pose: the clips of the current state, then those of the next one, by weight.
        for (uint32_t n = 0; n < nodeCount; ++n)
        {
            layerPose[n].t = layerPose[n].q = layerPose[n].s = Float4(0, 0, 0, 0);
            runtime.nodeFlags[n] &= ~kNodeWrittenBit;
        }
        for (uint32_t f = 0; f < runtime.floatCount; ++f)
            runtime.layerValues[f] = runtime.layerValueWeights[f] = 0.0f;
        float total = 0.0f;
        const statemachine::BlendingState* sides[2] = {&output.m_Current, &output.m_Next};
        const float sideWeights[2] = {1.0f - output.m_BlendFactor, output.m_BlendFactor};
        for (int side = 0; side < 2; ++side)
        {
            if (!(sideWeights[side] > 0.0f) || m >= output.m_MotionSetCount)
                continue;
            const BlendingClipList& list = sides[side]->m_ClipLists[m];
            for (uint32_t e = 0; e < list.m_Count; ++e)
            {
                const int32_t index = list.m_ClipIndex[e];
                const float weight = list.m_Weight[e] * sideWeights[side];
                if (index < 0 || uint32_t(index) >= clips.count || clips.clips[index].constant == nullptr || !(weight > 0.0f))
                    continue;
                const BoundClip& clip = clips.clips[index];
                float normalized;
                const float time = MapClipTime(*clip.constant, sides[side]->m_Time, list.m_Reverse[e], list.m_CycleOffset[e], normalized);
                SampleClip(*clip.constant->m_Clip.Get(), time, *clip.memory, *clip.output);
                const float* sampled = clip.output->m_Values->m_FloatValues.Get();
                const ValueConstant* binding = clip.constant->m_Clip->m_Binding->m_ValueArray.Get();
                for (uint32_t n = 0; n < nodeCount; ++n)
                    clipPose[n] = defaultPose[n];
                for (uint32_t k = 0; k < clip.curveCount; ++k)
                {
                    if (clip.node[k] < 0 && clip.parameter[k] < 0)
                        continue;
                    const float v = sampled[binding[k].m_Index];
                    if (clip.node[k] >= 0)
                        SetChannel(clipPose[clip.node[k]], clip.channel[k], v);
                    if (clip.parameter[k] >= 0)
                    {
                        runtime.layerValues[clip.parameter[k]] += weight * v;
                        runtime.layerValueWeights[clip.parameter[k]] += weight;
                    }
                }
                for (uint32_t n = 0; n < nodeCount; ++n)
                {
                    const float sign = Dot4(layerPose[n].q, clipPose[n].q) < 0.0f ? -weight : weight;
                    layerPose[n].t = layerPose[n].t + clipPose[n].t * weight;
                    layerPose[n].q = layerPose[n].q + clipPose[n].q * sign;
                    layerPose[n].s = layerPose[n].s + clipPose[n].s * weight;
                }
                total += weight;
            }
        }
        for (uint32_t n = 0; n < nodeCount; ++n)
        {
            if (total > 0.0f)
            {
                const float inv = 1.0f / total;
                layerPose[n].t = layerPose[n].t * inv;
                layerPose[n].q = Normalize(layerPose[n].q);
                layerPose[n].s = layerPose[n].s * inv;
                runtime.nodeFlags[n] |= kNodeWrittenBit | ((runtime.nodeFlags[n] & kBoundChannelBits) << kWrittenShift);
            }
            else
                layerPose[n] = defaultPose[n];
        }

        // Mix: layer 0 is copied, later layers blend over it or add to it by their weight.
        if (j == 0)
        {
            for (uint32_t n = 0; n < nodeCount; ++n)
                out[n] = layerPose[n];
        }
        else if (layer.m_BlendingMode == 0)
            BlendSkeletonLayerOverride(*m_AvatarOutput->m_SkeletonPose, *runtime.layerPose, Splat(w), runtime.nodeFlags);
        else
            BlendSkeletonLayerAdditive(*m_AvatarOutput->m_SkeletonPose, *runtime.layerPose, Splat(w), runtime.nodeFlags);
        for (uint32_t v = 0; parameters != nullptr && v < parameters->m_Count; ++v)
        {
            const ValueConstant& entry = parameters->m_ValueArray[v];
            if (!additional[v] || !IsFloatType(entry.m_Type))
                continue;
            const float h = runtime.layerValueWeights[entry.m_Index];
            const float evaluated = h > 0.0f ? runtime.layerValues[entry.m_Index] / h : 0.0f;
            float& value = values.m_FloatValues[entry.m_Index];
            if (j == 0)
                value = h * evaluated + (1.0f - h) * value;
            else
                value += w * evaluated * h;
        }
    }
}

void Animator::ApplyRootMotion()
{
    // Without a root-motion node nothing moves the transform: the avatar follows it.
    if (Transform* transform = QueryComponent<Transform>())
    {
        const Vector3f p = transform->GetPosition();
        const Quaternionf q = transform->GetRotation();
        m_AvatarMemory->m_AvatarX.t = Float4(p.x, p.y, p.z, 0);
        m_AvatarMemory->m_AvatarX.q = Float4(q.x, q.y, q.z, q.w);
    }
}

void Animator::WriteBack()
{
    if (!m_WriteFlag || m_BoundTransforms.size() <= 1)
        return;
    const xform* pose = m_AvatarOutput->m_SkeletonPose->m_X.Get();
    for (size_t i = 1; i < m_BoundTransforms.size(); ++i)
    {
        Transform* transform = m_ResolvedTransforms[i];
        const uint32_t node = uint32_t(m_BoundNodes[i]);
        const uint32_t flags = m_Runtime->nodeFlags[node];
        if (transform == nullptr || (flags & (kBoundChannelBits << kWrittenShift)) == 0)
            continue;
        const xform& x = pose[node];
        if (flags & 0x7000u)
            transform->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
        if (flags & 0xf0000u)
        {
            const float4 q = Normalize(x.q);
            transform->SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
        }
        if (flags & 0x700000u)
            transform->SetLocalScale(Vector3f(x.s.x, x.s.y, x.s.z));
    }
}

void Animator::NotifyHierarchy() {}

void Animator::FinishPass2(float dt)
{
    m_AvatarMemory->m_FirstEval = m_AvatarMemory->m_FirstEval && dt == 0.0f;
}

void Animator::UpdateAnimators(Animator* const* animators, size_t count, float dt, bool pass1, bool pass2)
{
    AnimatorManagerImpl* manager = gManager;
    if (manager == nullptr)
        return;
    if (pass1)
    {
        dynamic_array<Animator*>& prepared = manager->prepared;
        prepared.clear();
        for (size_t i = 0; i < count; ++i)
            if (animators[i]->IsPrepared())
                prepared.push_back(animators[i]);
        for (Animator* animator : prepared)
            animator->SetUpPass1Inputs(dt);
        RunGroup(prepared.data(), prepared.size(), &EvaluateJob);
        for (size_t i = 0; i < prepared.size(); ++i)
            prepared[i]->ApplyRootMotion();
    }
    if (pass2)
    {
        dynamic_array<Animator*>& visible = manager->visible;
        visible.clear();
        for (size_t i = 0; i < count; ++i)
            if (animators[i]->IsPrepared() && animators[i]->m_Visible)
            {
                animators[i]->m_WriteFlag = true;
                visible.push_back(animators[i]);
            }
        // Transforms are looked up here, on the main thread, never inside a job.
        for (Animator* animator : visible)
        {
            animator->m_ResolvedTransforms.resize_uninitialized(animator->m_BoundTransforms.size());
            for (size_t i = 0; i < animator->m_BoundTransforms.size(); ++i)
            {
                Object* object = Object::FindLoadedObject(animator->m_BoundTransforms[i]);
                animator->m_ResolvedTransforms[i] = object != nullptr && object->IsDerivedFrom(ClassID_Transform) ? static_cast<Transform*>(object) : nullptr;
            }
            animator->WriteBack();
            animator->m_WriteFlag = false;
            animator->FinishPass2(dt);
        }
    }
}
