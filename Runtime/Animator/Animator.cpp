/*
 * Drives a game object's skeleton from a controller's state machines and clips. Prepare binds
 * avatar, transforms and clips and packs the mutable state into one block; UpdateAnimators then
 * runs up to two passes over a list of animators. Pass 1 evaluates state machines and root motion
 * in jobs and moves the root on the calling thread; pass 2 poses the visible ones, with extra IK
 * rounds for humans, and writes the bones back. Scripts run between steps can destroy records or
 * animators, so lists are rechecked by instance ID. A null m_AvatarMemory means not prepared.
 */
#include "Runtime/Animator/Animator.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorEntryPoints.h"
#include "Runtime/Animator/RootMotionData.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Motivo/AvatarStep.h"
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Runtime/Motivo/HumanClip.h"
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

namespace
{
    // The bits WriteBack tests, taken together: 0x7000 for position, 0xf0000 for rotation and
    // 0x700000 for scale. They are the channel numbers used in BindClips, 0 to 2 and 4 to 10,
    // moved up by 12 bits.
    const uint32_t kWrittenChannelBits = 0x7f7000u;

    // Counted by the constructor and destructor; GetAnimatorManager reports no manager while it is
    // zero, even if the manager object exists.
    int gAnimatorCount = 0;

    bool IsFloatType(uint32_t type) { return type == kFloatType; }

    Vector3f ToVector3(const float4& v) { return Vector3f(v.x, v.y, v.z); }
    Quaternionf ToQuaternion(const float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

    const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
    {
        const int32_t at = constant != nullptr ? FindValueIndex(constant, id) : -1;
        return at >= 0 ? &constant->m_ValueArray[uint32_t(at)] : nullptr;
    }

    // Runs job over every animator of the list: one job each, on the scheduler's workers
    // when a group is free, else on this thread.
    void RunGroup(Animator* const* animators, size_t count, JobFunc job)
    {
        JobScheduler* scheduler = GetJobSchedulerIfCreated();
        const JobScheduler::JobGroupID group = scheduler != nullptr ? scheduler->BeginGroup(int(count)) : -1;
        // Without a scheduler or a free group the jobs run here one after another, so a job may
        // not rely on being on a worker thread.
        if (group == -1)
        {
            for (size_t i = 0; i < count; ++i)
                job(animators[i]);
            return;
        }
        for (size_t i = 0; i < count; ++i)
            scheduler->SubmitJob(group, job, animators[i], nullptr);
        // Waiting here lets callers read the results at once, and means the animators array need
        // not outlive this call.
        scheduler->WaitForGroup(group);
    }

    void* EvaluateJob(void* animator)
    {
        static_cast<Animator*>(animator)->Evaluate();
        return nullptr;
    }
    void* WriteBackJob(void* animator)
    {
        static_cast<Animator*>(animator)->WriteBack();
        return nullptr;
    }
    void* IKPassJob(void* animator)
    {
        static_cast<Animator*>(animator)->RunIKStep();
        return nullptr;
    }
    void* GoalStepJob(void* animator)
    {
        static_cast<Animator*>(animator)->RunGoalStep();
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// The manager

float AnimatorManagerImpl::FrameDelta() { return GetTimeManager().GetFrameTime().deltaTime; }
float AnimatorManagerImpl::FixedDelta() { return GetTimeManager().GetFixedDeltaTime(); }

void AnimatorManagerImpl::Run(dynamic_array<Animator*>& list, float dt, bool pass1, bool pass2)
{
    // A zero delta skips the whole list, so such a frame runs no evaluation, script message or
    // write-back from here.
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

// Callers that go through this accessor see null once the last animator is gone;
// GetAnimatorManagerImpl keeps returning the object until CleanupClass.
AnimatorManager* GetAnimatorManager() { return gAnimatorCount > 0 ? gManager : nullptr; }

// ---------------------------------------------------------------------------------------------
// Messages

namespace
{
    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<Animator*>(receiver)->OnTransformChanged(data.GetInt());
    }
    // Dropping the records is enough after an asset change: the next IsPrepared finds them missing
    // and binds again.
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
    , m_AvatarScratch(nullptr)
    , m_ControllerDefinition(nullptr)
    , m_ControllerMemory(nullptr)
    , m_ClipBindings(nullptr)
    , m_ClipResults(nullptr)
    , m_ClipCounts(nullptr)
    , m_LayerCount(0)
    , m_RootDeltaPosition(0, 0, 0)
    , m_RootDeltaRotation(0, 0, 0, 1)
    , m_PivotPosition(0, 0, 0)
    , m_TargetPosition(0, 0, 0)
    , m_TargetRotation(0, 0, 0, 1)
    , m_MatchStartTime(-1.0f)
    , m_MatchPosition(0, 0, 0)
    , m_MatchRotation(0, 0, 0, 1)
    , m_MatchPositionWeight(1, 1, 1)
    , m_MatchRotationWeight(0)
    , m_MatchFinishNow(false)
    , m_MatchTargetIndex(-1)
    , m_MatchEndTime(1.0f)
    , m_ApplyRootMotion(true)
    , m_AnimatePhysics(false)
    , m_Speed(1.0f)
    , m_LogWarnings(true)
    , m_BoundTransforms(kMemAnimation)
    , m_BoundNodes(kMemAnimation)
    , m_ResolvedTransforms(kMemAnimation)
    , m_WatchedRenderers(kMemAnimation)
    , m_AvatarListener(this)
    , m_ControllerListener(this)
    , m_RecorderMode(kRecorderNone)
    , m_PendingDeltaTime(0)
    , m_PlaybackTime(0)
    , m_PackedMemorySize(0)
{
    ++gAnimatorCount;
}

Animator::~Animator()
{
    // The manager's lists hold raw pointers, so the animator must leave them before its memory
    // goes. ClearRuntimeState then takes it off the watched renderers, whose events carry this as
    // user data.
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

// The references are tested by identifier alone, so an animator whose avatar or controller fails
// to load is still listed; the IsPrepared test in each pass filters it out.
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
    // The list is picked at this moment. A later change of m_AnimatePhysics does not by itself
    // move the entry, but removal still works because each index belongs to one list.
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
        // The last entry fills the gap: removing slot 1 of four moves slot 3 into 1 and tells that
        // animator its new index. The cost does not depend on the list's length, but the order
        // changes.
        Animator* last = list.back();
        list[size_t(at)] = last;
        last->*entry.index = at;
        list.pop_back();
        // Clearing comes last because the animator may itself be the last entry, in which case the
        // steps above have just written its old position back into this index.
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
    // Bit 1 stands for position and bit 2 for rotation. Copying the pose keeps the avatar root in
    // step with moves made outside the animator, so the next evaluation starts from there.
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
    // The parameter's place in the table and m_Index differ: the table mixes types, while m_Index
    // counts inside the float array. A false return leaves value untouched.
    value = m_AvatarMemory->m_ControllerMemory->m_Values->m_FloatValues[entry->m_Index];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Culling

void Animator::ClearWatchedRenderers()
{
    // Events are registered with a pair of function and user data, so removal must pass the same
    // pair.
    for (Renderer* renderer : m_WatchedRenderers)
        renderer->RemoveEvent(&RendererEvent, this);
    m_WatchedRenderers.clear();
}

void Animator::UpdateCulling()
{
    ClearWatchedRenderers();
    // In other modes no renderer is watched and the animator counts as visible whatever the
    // cameras see.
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
        // The dying renderer leaves the array before the loop below, which would otherwise ask it
        // for its visibility and could count it as visible.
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
        // One renderer going out of view hides the animator only when no other watched one is
        // still visible.
        bool any = false;
        for (Renderer* watched : m_WatchedRenderers)
            any = any || watched->IsVisibleInScene();
        SetVisible(any);
    }
}

void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    // Only the step from hidden to visible needs an evaluation now; other changes just store the
    // flag for the next pass 2.
    if (!visible || was)
        return;
    // Renderer events arrive inside camera culling, where moving transforms and running
    // scripts would change what is being culled: the evaluation waits for its end.
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && scene->IsCullingInProgress())
        scene->QueueBecameVisible(*this);
    else
        ApplyBecameVisible();
}

void Animator::ApplyBecameVisible()
{
    // Since the call may have waited in the scene's queue, visibility, list membership and
    // preparation are tested again.
    if (!m_Visible || gManager == nullptr || (m_UpdateListIndex == -1 && m_FixedListIndex == -1) || !IsPrepared())
        return;
    // An animator that has already been evaluated has its state and needs just pass 2; one whose
    // first evaluation is still due runs both. The flag is raised for this update, and FinishPass2
    // lowers it once a nonzero delta has passed.
    const bool firstEval = m_AvatarMemory->m_FirstEval;
    m_AvatarMemory->m_FirstEval = true;
    Animator* self = this;
    UpdateAnimators(&self, 1, AnimatorManagerImpl::FrameDelta(), firstEval, true);
}

// ---------------------------------------------------------------------------------------------
// Preparation

void Animator::ClearRuntimeState()
{
    // This drops the pointers that mark the animator as prepared; the bound transform lists stay
    // and are rebuilt by Prepare. It may be called repeatedly, and on an unprepared animator too.
    ClearWatchedRenderers();
    // Every record of the preparation came from the animator's allocator: one release frees
    // the clip tables, the masks, the packed block and the four avatar records alike.
    m_AvatarDefinition = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarScratch = nullptr;
    m_ControllerDefinition = nullptr;
    m_ControllerMemory = nullptr;
    m_ClipBindings = nullptr;
    m_ClipResults = nullptr;
    m_ClipCounts = nullptr;
    m_LayerCount = 0;
    m_PackedMemorySize = 0;
    m_Allocator.Release();
    UnlinkDependency(m_AvatarListener);
    UnlinkDependency(m_ControllerListener);
}

bool Animator::IsPrepared()
{
    // Every call on an unprepared animator tries again, so a failed binding is repeated on the
    // next update. A call here can replace the records; take pointers to them afterwards.
    if (m_AvatarMemory == nullptr || m_ControllerMemory == nullptr)
        Prepare();
    return m_AvatarMemory != nullptr && m_ControllerMemory != nullptr;
}

bool Animator::IsHumanAnimator() const
{
    return m_AvatarDefinition != nullptr && IsHuman(*m_AvatarDefinition);
}

bool Animator::BindSkeleton(const AvatarDefinition& definition)
{
    // Two parallel arrays pair a transform's instance ID with its skeleton node. Slot 0 is the
    // animator's own transform and is filled even when there is none (ID 0); the loops over bones
    // start at 1.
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
        // A node without a name makes the whole binding fail, whereas a name without a transform
        // just leaves that node out.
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
                // Depth first: each child is compared, then its subtree is searched before the
                // next sibling. With duplicate names the first match in that order is bound.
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
        // Slot 0 of the other animators is left out of the search, so one animator's root may be a
        // bone of another. std::min keeps the iterator valid when nothing is bound there.
        // Animators outside both lists are not compared.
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
        // Both arrays grow together and the node numbers may have gaps: if node 2 has no
        // transform, nodes 0, 1 and 3 sit in slots 0, 1 and 2.
        m_BoundTransforms.push_back(found->GetInstanceID());
        m_BoundNodes.push_back(SInt32(i));
    }
    return true;
}

void Animator::Prepare()
{
    // Starting from cleared state makes each early return below leave a null m_AvatarMemory, which
    // IsPrepared reports as failure.
    ClearRuntimeState();
    Avatar* avatar = m_Avatar;
    const AvatarDefinition* definition = avatar != nullptr ? avatar->GetDefinition() : nullptr;
    if (definition == nullptr)
    {
        // Nothing to bind (no avatar, or its block was refused): no transforms stay bound.
        m_BoundTransforms.clear();
        m_BoundNodes.clear();
        return;
    }
    if (!BindSkeleton(*definition))
        return;
    LinkDependent(avatar->GetDependents(), m_AvatarListener);
    m_AvatarDefinition = definition;
    AvatarState* state = CreateAvatarState(m_Allocator);
    m_AvatarInput = CreateAvatarStepArgs(m_Allocator);
    // MatchTarget may have been called before this preparation; its request lives in members and
    // is copied into the new step arguments.
    if (m_MatchStartTime >= 0.0f)
    {
        m_AvatarInput->m_TargetIndex = m_MatchTargetIndex;
        m_AvatarInput->m_TargetTime = m_MatchEndTime;
    }
    m_AvatarScratch = CreateAvatarScratch(*definition, m_Allocator);
    m_AvatarOutput = CreateAvatarStepResult(*definition, m_Allocator);

    AnimatorController* controller = m_Controller;
    // The avatar records exist without a controller, but no packed state is made, so such an
    // animator does not take part in the passes.
    if (controller == nullptr)
        return;
    const ControllerDefinition* controllerDefinition = controller->GetDefinition();
    if (controllerDefinition == nullptr)
        return;
    for (const PPtr<AnimationClip>& reference : controller->GetClips())
    {
        // A clip without runtime data is only reported here; BindClips leaves its slot unbound.
        AnimationClip* clip = reference;
        if (clip != nullptr && clip->GetRuntimeAsset() == nullptr)
            ReportWarning(FormatString("Animatorcontroller failed to load AnimationClip %s", clip->GetName()));
    }
    LinkDependent(controller->GetDependents(), m_ControllerListener);
    m_ControllerDefinition = controllerDefinition;
    m_AvatarScratch->m_ControllerScratch = CreateControllerScratch(*controllerDefinition, *definition, m_Allocator);
    BindController(*controllerDefinition);

    // One contiguous block whose references are relative: the evaluation touches one run of
    // memory and the recorder copies it whole. The unpacked records stay with the allocator.
    state->m_ControllerMemory.Set(m_ControllerMemory);
    size_t size = 0;
    // Packing comes after BindController so that the masks and the additional-value flags are
    // already in the records it gathers. From here on m_AvatarMemory is the live state, while
    // m_ControllerMemory still points to the unpacked record.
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
    // Tables and memory come first: the masks are stored in m_ControllerMemory, and the clips are
    // filed in both tables.
    m_ClipBindings = CreateClipBindingTable(controller, m_Allocator);
    m_ClipResults = CreateClipResultTable(controller, m_Allocator);
    m_ControllerMemory = CreateControllerMemory(controller, *m_AvatarDefinition, m_Allocator);
    m_LayerCount = controller.m_LayerCount;
    PrepareLayerSkeletonMasks(controller);
    BindClips(controller);
}

void Animator::PrepareLayerSkeletonMasks(const ControllerDefinition& controller)
{
    const Skeleton& skeleton = *m_AvatarDefinition->m_AvatarSkeleton.Get();
    OffsetPtr<SkeletonNodeWeights>* masks = m_ControllerMemory->m_LayerSkeletonMask.Get();
    dynamic_array<SkeletonNodeWeight> pairs(kMemAnimation);
    for (uint32_t j = 0; j < controller.m_LayerCount && masks != nullptr; ++j)
    {
        const SkeletonMaskConstant* mask = controller.m_LayerArray[j]->m_SkeletonMask.Get();
        if (mask == nullptr)
            continue;
        pairs.clear();
        uint32_t e = 0;
        // The root only by a first element of identifier 0; other identifiers name nodes below it.
        if (mask->m_Count != 0 && mask->m_Data[0].m_PathID == 0)
        {
            pairs.push_back({0, mask->m_Data[0].m_Weight});
            e = 1;
        }
        bool full = true;
        for (; e < mask->m_Count; ++e)
        {
            const int32_t node = FindSkeletonNode(skeleton, mask->m_Data[e].m_PathID);
            // Unknown identifiers give a negative index and are dropped, and index 0 is refused
            // because the root is accepted solely through the first element.
            if (node >= 1)
                pairs.push_back({node, mask->m_Data[e].m_Weight});
        }
        // With a skeleton of three nodes, three pairs at weight 1 leave the layer without a mask;
        // lowering one to 0.5, or listing only two, keeps it.
        for (const SkeletonNodeWeight& pair : pairs)
            full = full && pair.m_Weight >= 1.0f;
        // A mask over every node at full weight masks nothing.
        if (pairs.empty() || (pairs.size() == skeleton.m_Count && full))
            continue;
        masks[j].Set(CreateSkeletonNodeWeights(uint32_t(pairs.size()), pairs.data(), m_Allocator));
    }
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
    const SkeletonPose& defaultPose = *m_AvatarDefinition->m_DefaultPose.Get();
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    bool* additional = m_ControllerMemory->m_IsAdditionalArray.Get();
    const bool human = IsHuman(*m_AvatarDefinition);
    ControllerScratch& cs = *m_AvatarScratch->m_ControllerScratch;
    uint32_t portIDs[10];
    // Channel 3 is skipped, so the groups for position, rotation and scale begin at multiples of
    // four: 0, 4 and 8. The mask 0x7f7 below covers exactly these ten bits.
    const uint32_t channels[10] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int c = 0; c < 10; ++c)
        portIDs[c] = GetGraphPortID(kGraphPortPositionX + c);

    m_ClipCounts = memory::AllocateZeroArray<UInt32>(a, controller.m_LayerCount);
    // The controller's clips form one flat list handed out layer by layer. With slots for 2 and 3
    // clips and a list of 4, layer 0 takes entries 0 and 1, layer 1 takes 2 and 3, and its last
    // slot gets no clip.
    size_t cursor = 0;
    for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
    {
        const LayerDefinition& layer = *controller.m_LayerArray[j].Get();
        const uint32_t slots = std::min(m_ClipBindings->m_ClipCount[j], m_ClipResults->m_ClipCount[j]);
        // Because cursor grows by taken alone, it cannot pass clips.size() and the subtraction
        // does not wrap.
        const uint32_t taken = uint32_t(std::min<size_t>(slots, clips.size() - cursor));
        for (uint32_t n = 0; n < taken; ++n)
        {
            AnimationClip* clip = clips[cursor + n];
            const ClipMuscleConstant* constant = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
            // A skipped clip still uses up its slot, so the clips after it keep their positions.
            if (constant == nullptr || constant->m_Clip.IsNull() || GetClipCurveCount(*constant->m_Clip.Get()) == 0)
                continue;
            const bool additive = layer.m_BlendingMode == 1;
            m_ClipBindings->m_Bindings[j][n] = {constant, clip->GetRuntimeAssetSize()};
            ClipResult* result = CreateClipResult(*constant, a);
            ClipScratch* scratch = CreateClipScratch(*constant, human, additive ? &skeleton : nullptr, a);
            cs.m_ClipResults[j][n] = result;
            m_ClipResults->m_Scratch[j][n] = scratch;

            const ValueArrayConstant* binding = constant->m_Clip->m_Binding.Get();
            ClipCurveMemory& curves = *scratch->m_Memory;
            for (uint32_t k = 0; binding != nullptr && k < binding->m_Count && k < curves.m_BindingCount; ++k)
            {
                const ValueConstant& entry = binding->m_ValueArray[k];
                for (int c = 0; c < 10; ++c)
                    if (entry.m_TypeID == portIDs[c])
                    {
                        // Identifier 0 is the root and is not looked up. For an entry that is no
                        // transform channel, or whose node this skeleton lacks, the binding keeps
                        // the value it was created with.
                        const int32_t node = entry.m_ID == 0 ? 0 : FindSkeletonNode(skeleton, entry.m_ID);
                        if (node >= 0)
                            curves.m_Bindings[k] = {node, channels[c]};
                    }
                // A value the clip writes is reset to its default before every update.
                const int32_t at = parameters != nullptr ? FindValueIndex(parameters, entry.m_ID) : -1;
                // The type must match as well; a curve whose identifier names a parameter of
                // another type does not mark it.
                if (at >= 0 && parameters->m_ValueArray[uint32_t(at)].m_Type == entry.m_Type)
                    additional[at] = true;
            }

            if (additive)
            {
                // The reference an additive layer takes its clips relative to: the clip at time 0.
                ClipSampleArgs input = {};
                input.m_TargetTime = 1.0f;
                uint32_t* flags = m_AvatarScratch->m_NodeChannelFlags;
                if (human)
                    EvaluateHumanClip(*constant, input, *result, *scratch);
                else
                {
                    EvaluateGenericRootMotion(*constant, input, *result, *scratch);
                    SampleClipAtTime(*constant, input, *result, *scratch);
                }
                // The flags are shared by the clips bound in this loop; without clearing the ten
                // channel bits, a clip would inherit channels marked for the one before.
                for (uint32_t node = 0; node < skeleton.m_Count; ++node)
                    flags[node] &= ~0x7f7u;
                WriteClipSkeletonPose(skeleton, m_AvatarDefinition->m_RootMotionBoneIndex, *scratch->m_ReferenceSkeletonPose,
                                      *m_AvatarScratch->m_SkeletonPose[0], flags, *m_AvatarScratch->m_SkeletonPose[1],
                                      *m_AvatarScratch->m_SkeletonPose[2], defaultPose, *constant, *result, curves.m_Bindings);
                if (human && scratch->m_ReferencePose != nullptr)
                    CopyHumanPose(*scratch->m_ReferencePose, result->m_Pose, false);
            }
            if (!human && clip->IsHumanMotion())
                ReportWarning(FormatString("Generic Animator [%s] has a human AnimationClip [%s] that cannot be applied on non-human Animator",
                                           GetName(), clip->GetName()));
        }
        m_ClipCounts[j] = taken;
        cursor += taken;
    }
}

// ---------------------------------------------------------------------------------------------
// The passes

bool Animator::IsPlayingBack() const
{
    // Recording with negative speed means rewinding through the recorder's own frames, so it
    // counts as playback.
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f);
}

void Animator::SetUpPass1Inputs(float dt)
{
    // A rewind seeks relative to the recorder: at time 5 with a delta of 0.02 and speed -1 it goes
    // to 4.98. PlaybackSeek leaves the delta in m_PendingDeltaTime, which the next block picks up.
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f)
        PlaybackSeek(m_Recorder.GetCurrentTime() + dt * m_Speed);
    else
        m_AvatarInput->m_DeltaTime = dt * m_Speed;
    if (IsPlayingBack())
    {
        // The pending delta is consumed once. In playback mode, another update without a new seek
        // advances by zero.
        m_AvatarInput->m_DeltaTime = m_PendingDeltaTime;
        m_PendingDeltaTime = 0.0f;
    }
}

void Animator::PlaybackSeek(float time)
{
    float frameTime = 0.0f;
    const AnimatorRecorder::Frame* frame = m_Recorder.Seek(time, frameTime);
    // An image of another preparation (another controller) does not fit the block: it is
    // treated as no data.
    if (frame == nullptr || m_AvatarMemory == nullptr || frame->size != m_PackedMemorySize)
    {
        ReportWarning("Can't playback from recorder, no recorded data found");
        m_PendingDeltaTime = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    m_PlaybackTime = time;
    // The image overwrites the live block where it lies. That works because the references inside
    // it are relative, and pointers into m_AvatarMemory held elsewhere keep their addresses.
    memory::InPlaceAllocator place(m_AvatarMemory, m_PackedMemorySize);
    void* block = place.Allocate(frame->size, 16);
    if (block != nullptr)
        std::memcpy(block, frame->image, frame->size);
    // Frames are recorded at discrete times: a seek to 2.05 that finds the frame of 2.00 leaves
    // 0.05 for the next evaluation to cover.
    m_PendingDeltaTime = time - frameTime;
}

void Animator::Evaluate()
{
    // This runs inside a job, so it works on the animator's own records and leaves its results in
    // members; moving the transform waits for ApplyRootMotion on the calling thread.
    m_RootDeltaPosition = Vector3f(0, 0, 0);
    m_RootDeltaRotation = Quaternionf(0, 0, 0, 1);
    const AvatarDefinition& avatar = *m_AvatarDefinition;
    AvatarStepResult& output = *m_AvatarOutput;
    AvatarState& state = *m_AvatarMemory;
    RunStateMachinePass(avatar, *m_AvatarInput, output, state, *m_AvatarScratch, m_ControllerDefinition);
    MixControllerLayers(avatar, *m_AvatarInput, output, state, *m_AvatarScratch, *m_ControllerDefinition, *m_ClipBindings, *m_ClipResults);

    const bool human = IsHuman(avatar);
    const float scale = human ? avatar.m_Human->m_Scale : 1.0f;
    if (human)
    {
        // The target position is brought to the avatar's scale before matching compares it with
        // the requested position.
        output.m_TargetX.t = output.m_TargetX.t * scale;
        // Matching must come before the deltas are read below, since it corrects output.m_DX in
        // place.
        ApplyTargetMatching();
        m_MatchFinishNow = false;
    }
    // The orientation is read before IntegrateRootMotion, because the step is expressed in the
    // frame the avatar had at its start. A local step of 1 with scale 0.9 becomes 0.9 along the
    // rotated axis.
    const float4 q = Normalize(state.m_AvatarX.q);
    m_RootDeltaPosition = ToVector3(Rotate(q, output.m_DX.t * scale));
    m_RootDeltaRotation = ToQuaternion(Normalize(output.m_DX.q));

    IntegrateRootMotion(avatar, *m_AvatarInput, output, state, *m_AvatarScratch);
    if (human)
    {
        // Read after the integration, so target and pivot are placed relative to the root of this
        // step.
        const xform& x = state.m_AvatarX;
        m_TargetPosition = ToVector3(x.t + Rotate(x.q, output.m_TargetX.t));
        m_TargetRotation = ToQuaternion(QuatMul(x.q, output.m_TargetX.q));
        m_PivotPosition = ToVector3(x.t + Rotate(x.q, state.m_Pivot));
    }
}

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int bodyPart, const Vector3f& positionWeight,
                           float rotationWeight, float startTime, float endTime)
{
    m_MatchPosition = position;
    m_MatchRotation = rotation;
    m_MatchPositionWeight = positionWeight;
    m_MatchRotationWeight = rotationWeight;
    m_MatchStartTime = startTime;
    m_MatchTargetIndex = bodyPart;
    m_MatchEndTime = endTime;
    // The request is kept in members so that Prepare can restore it, and goes to the step
    // arguments at once if they exist. A negative startTime leaves matching switched off.
    if (m_AvatarInput != nullptr)
    {
        m_AvatarInput->m_TargetIndex = bodyPart;
        m_AvatarInput->m_TargetTime = endTime;
    }
}

void Animator::ApplyTargetMatching()
{
    // Written as a negated comparison so that a NaN start time counts as no request too.
    if (m_AvatarMemory == nullptr || m_ControllerMemory == nullptr || !(m_MatchStartTime >= 0.0f))
        return;
    const ControllerDefinition& controller = *m_ControllerDefinition;
    const AvatarStepArgs& input = *m_AvatarInput;
    AvatarStepResult& output = *m_AvatarOutput;
    const AvatarState& state = *m_AvatarMemory;

    // Layer 0's current state, as the packed memory has it.
    float time = 0.0f, duration = 1.0f;
    // Matching follows the time of layer 0; without layers or a valid current state, time 0 and
    // duration 1 stand in.
    if (controller.m_LayerCount != 0)
    {
        const StateMachineMemory& machine = *state.m_ControllerMemory->m_StateMachineMemory[controller.m_LayerArray[0]->m_StateMachineIndex].Get();
        if (machine.m_StateMemoryCount != 0 && machine.m_CurrentStateIndex < machine.m_StateMemoryCount)
        {
            const StateMemory& current = *machine.m_StateMemoryArray[machine.m_CurrentStateIndex].Get();
            time = current.m_PreviousTime;
            // A state without length would make the step fraction non-finite.
            duration = current.m_Duration > 0.0f ? current.m_Duration : 1.0f;
        }
    }
    if (time < m_MatchStartTime)
        return;
    const float remaining = std::max(input.m_TargetTime - time, 0.0f);
    // The share of the remaining way to cover now. With delta 0.02, duration 2, time 0.4 and
    // target time 0.9 it is 0.01 / 0.5 = 0.02. At a steady delta the share grows as the target
    // time nears, and it is 1 once that is reached, which closes the rest.
    const float step = remaining == 0.0f ? 1.0f : (input.m_DeltaTime / duration) / remaining;
    const float w = m_MatchFinishNow ? 1.0f : std::min(std::max(step, 0.0f), 1.0f);

    // The matched part's pose in avatar space.
    const int part = input.m_TargetIndex;
    xform target = output.m_TargetX;
    // On an immediate finish the target comes from the current pose rather than from m_TargetX:
    // part 0 is the avatar root itself, 1 the body root, and 2 to 5 map to goals 0 to 3.
    if (m_MatchFinishNow)
    {
        if (part == 0)
            target = IdentityXForm();
        else if (part == 1)
            target = output.m_HumanPose[1].m_RootX;
        else if (part >= 2 && part <= 5)
            target = output.m_HumanPose[1].m_GoalArray[part - 2].m_X;
    }
    if (part >= 2 && part <= 5)
        target.q = Normalize(QuatMul(target.q, GetGoalAxisRotation(part - 2)));

    const float hs = m_AvatarDefinition->m_Human->m_Scale;
    const xform& a = state.m_AvatarX;
    xform& d = output.m_DX;
    const float4 request = Float4(m_MatchPosition.x, m_MatchPosition.y, m_MatchPosition.z, 0.0f);
    const float4 requestQ = Float4(m_MatchRotation.x, m_MatchRotation.y, m_MatchRotation.z, m_MatchRotation.w);
    // Where the part would land if the step were applied unchanged: the root, plus the scaled
    // step, plus the target offset turned by both rotations.
    const float4 predicted = a.t + Rotate(a.q, a.s * (d.t * hs) + Rotate(d.q, target.t));
    const float4 weight = Float4(m_MatchPositionWeight.x, m_MatchPositionWeight.y, m_MatchPositionWeight.z, 0.0f) * w;
    // The error is turned into the avatar's frame, weighted, and divided by the scale, because
    // Evaluate multiplies m_DX by it again.
    d.t = d.t + Rotate(Conj(a.q), request - predicted) * weight * (1.0f / hs);
    // Solves root * step * target = request for the step's rotation by multiplying with the
    // conjugates, which are inverses for unit quaternions.
    float4 q = QuatMul(QuatMul(Conj(a.q), requestQ), Conj(target.q));
    // q and -q are the same rotation; picking the sign nearer to d.q makes the blend below take
    // the short way round.
    if (Dot4(q, d.q) < 0.0f)
        q = -q;
    const float k = m_MatchRotationWeight * w;
    d.q = Normalize(d.q * (1.0f - k) + q * k);
    // A full share completes the match, so it is disarmed; a new MatchTarget call is needed to
    // start another.
    if (w >= 1.0f)
        m_MatchStartTime = -1.0f;
}

void Animator::ApplyRootMotion()
{
    Transform* transform = QueryComponent<Transform>();
    GameObject* go = GetGameObjectPtr();
    if (transform == nullptr || go == nullptr)
        return;
    const xform& x = m_AvatarMemory->m_AvatarX;
    if (IsPlayingBack())
    {
        transform->SetPositionAndRotation(ToVector3(x.t), ToQuaternion(Normalize(x.q)));
        return;
    }
    // An object with a move handler takes over the root entirely, whatever m_ApplyRootMotion says.
    // Otherwise the built-in message offers the step to its receivers, and the transform is set
    // here if none of them marks didApply.
    if (go->GetSupportedMessages() & kHasAnimatorMove)
    {
        MessageData none;
        go->SendEngineMessage(kOnAnimatorMove, none);
    }
    else if (m_ApplyRootMotion)
    {
        RootMotionData motion;
        motion.deltaPosition = m_RootDeltaPosition;
        motion.targetRotation = ToQuaternion(Normalize(x.q));
        motion.gravityWeight = m_AvatarOutput->m_GravityWeight;
        motion.didApply = 0;
        MessageData data;
        data.type = kMessageParameterAnimatorMove;
        data.data = reinterpret_cast<intptr_t>(&motion);
        go->SendEngineMessage(kOnAnimatorMoveBuiltin, data);
        // The message may have destroyed the animator's records (a script's reaction).
        if (!motion.didApply && m_AvatarMemory != nullptr)
            transform->SetPositionAndRotation(ToVector3(m_AvatarMemory->m_AvatarX.t), motion.targetRotation);
    }
    if (m_AvatarMemory == nullptr)
        return;
    // The avatar root follows whatever moved the transform.
    const Vector3f p = transform->GetPosition();
    const Quaternionf r = transform->GetRotation();
    // Without this copy, the next evaluation would continue from the integrated pose even if a
    // handler had moved the transform differently or not at all.
    m_AvatarMemory->m_AvatarX.t = Float4(p.x, p.y, p.z, 0);
    m_AvatarMemory->m_AvatarX.q = Float4(r.x, r.y, r.z, r.w);
}

void Animator::ResolveBoundTransforms()
{
    // An instance ID names one object for its life: a pointer found again needs no class test.
    m_ResolvedTransforms.resize_initialized(m_BoundTransforms.size(), nullptr);
    for (size_t i = 0; i < m_BoundTransforms.size(); ++i)
    {
        Object* object = Object::FindLoadedObject(m_BoundTransforms[i]);
        if (object != m_ResolvedTransforms[i])
            m_ResolvedTransforms[i] = object != nullptr && object->IsDerivedFrom(ClassID_Transform) ? static_cast<Transform*>(object) : nullptr;
    }
}

// Runs in jobs, so it uses the pointers ResolveBoundTransforms looked up and suppresses
// notifications; NotifyHierarchy sends them afterwards. Slot 0, the root, is left to
// ApplyRootMotion.
void Animator::WriteBack()
{
    ControllerScratch& cs = *m_AvatarScratch->m_ControllerScratch;
    if (!cs.m_WriteFlag || m_BoundTransforms.size() <= 1)
        return;
    const xform* pose = m_AvatarOutput->m_SkeletonPose->m_X.Get();
    const uint32_t* flags = m_AvatarScratch->m_NodeChannelFlags;
    for (size_t i = 1; i < m_BoundTransforms.size() && i < m_ResolvedTransforms.size(); ++i)
    {
        Transform* transform = m_ResolvedTransforms[i];
        const uint32_t node = uint32_t(m_BoundNodes[i]);
        const uint32_t f = flags[node];
        if (transform == nullptr || (f & kWrittenChannelBits) == 0)
            continue;
        const xform& x = pose[node];
        const Vector3f position = ToVector3(x.t), scale = ToVector3(x.s);
        const Quaternionf rotation = ToQuaternion(Normalize(x.q));
        transform->SetLocalTRSWithoutNotification((f & 0x7000u) ? &position : nullptr, (f & 0xf0000u) ? &rotation : nullptr,
                                                  (f & 0x700000u) ? &scale : nullptr);
    }
}

void Animator::RunIKStep()
{
    RunIKPass(*m_AvatarDefinition, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarScratch, m_ControllerDefinition);
}

void Animator::RunGoalStep()
{
    if (!m_AvatarScratch->m_ControllerScratch->m_IKFlag)
        return;
    ApplyHumanGoals(*m_AvatarDefinition, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarScratch, m_ControllerDefinition);
    WriteHumanSkeleton(*m_AvatarDefinition, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarScratch, m_ControllerDefinition);
}

void Animator::NotifyHierarchy()
{
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        transform->GetChild(i).NotifyTransformChanged(kPositionRotationAndScaleChanged);
}

void Animator::FinishPass2(float dt)
{
    if (m_RecorderMode == kRecorderRecording && m_Speed >= 0.0f)
        m_Recorder.RecordFrame(dt * m_Speed, *m_AvatarMemory);
    // A zero delta leaves a raised flag up, so the next real step is still treated as the first.
    m_AvatarMemory->m_FirstEval = m_AvatarMemory->m_FirstEval && dt == 0.0f;
}

namespace
{
    // Scripts run between the steps may destroy or disable listed animators: the list keeps
    // those still alive and prepared, by instance ID.
    void KeepLive(dynamic_array<Animator*>& list, dynamic_array<SInt32>& ids)
    {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            Object* object = Object::FindLoadedObject(ids[i]);
            // The pointer comparison stands first: list[i] may be dangling, and it is dereferenced
            // only after the lookup has confirmed that the object is loaded.
            if (object != list[i] || list[i]->GetAvatarMemory() == nullptr)
                continue;
            // Live entries move down in order, and both arrays are cut to the same length, so
            // index i keeps meaning the same animator in each.
            list[kept] = list[i];
            ids[kept] = ids[i];
            ++kept;
        }
        list.resize_uninitialized(kept);
        ids.resize_uninitialized(kept);
    }

    void TakeIDs(const dynamic_array<Animator*>& list, dynamic_array<SInt32>& ids)
    {
        ids.resize_uninitialized(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            ids[i] = list[i]->GetInstanceID();
    }

    // The goal step and the write-back of the human animators still alive, then one
    // notification for each that wrote.
    void RunHumanWriteBack(dynamic_array<Animator*>& human, dynamic_array<SInt32>& ids)
    {
        KeepLive(human, ids);
        // The goal step changes the pose that the write-back then reads, so its group finishes
        // before the second starts; the transform lookup sits between them on the calling thread.
        RunGroup(human.data(), human.size(), &GoalStepJob);
        for (Animator* animator : human)
            animator->ResolveBoundTransforms();
        RunGroup(human.data(), human.size(), &WriteBackJob);
        for (Animator* animator : human)
        {
            ControllerScratch& cs = *animator->GetControllerScratch();
            if (cs.m_WriteFlag)
                animator->NotifyHierarchy();
            // Lowering the flag keeps the last write-back in UpdateAnimators from writing the same
            // human pose again.
            cs.m_WriteFlag = false;
        }
    }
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
        TakeIDs(prepared, manager->ids);
        for (Animator* animator : prepared)
            animator->SetUpPass1Inputs(dt);
        RunGroup(prepared.data(), prepared.size(), &EvaluateJob);
        // Root motion is applied one animator at a time because it sends messages to scripts; each
        // may destroy animators later in the list, so identity is checked just before use.
        for (size_t i = 0; i < prepared.size(); ++i)
        {
            if (Object::FindLoadedObject(manager->ids[i]) != prepared[i] || prepared[i]->m_AvatarMemory == nullptr)
                continue;
            prepared[i]->ApplyRootMotion();
        }
    }
    if (pass2)
    {
        dynamic_array<Animator*>& visible = manager->visible;
        dynamic_array<Animator*>& human = manager->human;
        visible.clear();
        human.clear();
        UInt32 layers = 0;
        for (size_t i = 0; i < count; ++i)
        {
            Animator* animator = animators[i];
            if (!animator->IsPrepared() || !animator->m_Visible)
                continue;
            layers = std::max(layers, animator->m_LayerCount);
            visible.push_back(animator);
            ControllerScratch& cs = *animator->m_AvatarScratch->m_ControllerScratch;
            if (animator->IsHumanAnimator())
            {
                human.push_back(animator);
                cs.m_IKFlag = true;
            }
            cs.m_WriteFlag = true;
        }
        // Taken before any script runs: one may destroy a listed animator.
        TakeIDs(visible, manager->ids);
        // The human animators: the IK pass, the goal step and their write-back, then again
        // after each IK layer's scripts had their say, layer by layer.
        dynamic_array<SInt32>& humanIDs = manager->humanIDs;
        TakeIDs(human, humanIDs);
        RunGroup(human.data(), human.size(), &IKPassJob);
        RunHumanWriteBack(human, humanIDs);
        for (UInt32 j = 0; j < layers && !human.empty(); ++j)
        {
            for (size_t i = 0; i < human.size(); ++i)
            {
                Animator& animator = *human[i];
                if (Object::FindLoadedObject(humanIDs[i]) != &animator || animator.m_AvatarScratch == nullptr)
                    continue;
                const bool ik = j < animator.m_LayerCount && animator.m_ControllerDefinition->m_LayerArray[j]->m_IKPass;
                GameObject* go = animator.GetGameObjectPtr();
                if (ik && go != nullptr && (go->GetSupportedMessages() & kHasAnimatorIK))
                {
                    MessageData data;
                    data.SetInt(int(j));
                    go->SendEngineMessage(kOnAnimatorIK, data);
                }
                // The script may have destroyed the animator's records.
                if (animator.m_AvatarScratch == nullptr)
                    continue;
                ControllerScratch& cs = *animator.m_AvatarScratch->m_ControllerScratch;
                // Both flags follow the layer: an animator without an IK pass at layer j neither
                // applies goals nor writes its pose in this round.
                cs.m_IKFlag = cs.m_WriteFlag = ik;
            }
            RunHumanWriteBack(human, humanIDs);
        }
        // Transforms are looked up here, on the main thread, never inside a job.
        KeepLive(visible, manager->ids);
        for (Animator* animator : visible)
            animator->ResolveBoundTransforms();
        // Human animators come in with the write flag lowered, so WriteBack returns early for
        // them; this group writes the others.
        RunGroup(visible.data(), visible.size(), &WriteBackJob);
        for (Animator* animator : visible)
        {
            ControllerScratch& cs = *animator->m_AvatarScratch->m_ControllerScratch;
            if (cs.m_WriteFlag)
                animator->NotifyHierarchy();
            cs.m_WriteFlag = false;
            cs.m_IKFlag = false;
            // Recording comes last, so the stored frame includes what the IK rounds and scripts
            // changed in the state.
            animator->FinishPass2(dt);
        }
    }
}
