/*
 * Plays legacy animation clips on a game object, with one AnimationState per clip, built when
 * first needed. The manager's lists deliver the updates; AddToManager decides membership from the
 * enabled flag, the game object, visibility and whether there are states. Playback requests end in
 * CrossFadeState, at once or through a queued clone that UpdateQueuedAnimations starts later. An
 * update advances the states, starts queued ones that are due and samples the result. Changes to
 * the states set bits in m_DirtyMask and reset m_ActiveStateCount. Event handlers can remove
 * states in mid-update, so DestroyState puts off deletion while m_UpdateDepth is above zero.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationRendererTargets.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const int kAnimationFieldMetaFlags = 0x800;
    // The deactivation that leaves a component's running state alone.
    const int kKeepStateDeactivate = 1;
    // Gives a clone a name different from its original's, so a lookup by the original name does
    // not return the clone; the link back is the parent name.
    const char* kQueuedCloneSuffix = " - Queued Clone";

    // Falls back to 0 when there is no time manager.
    double CurrentTime()
    {
        TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
        return time != nullptr ? time->GetActiveTime().currentTime : 0.0;
    }

    // Higher layers first; equal layers by name, descending bytes (the shorter name is the
    // smaller when the shorter length agrees).
    bool SampleOrder(const AnimationState* a, const AnimationState* b)
    {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        const std::string& x = a->GetName();
        const std::string& y = b->GetName();
        const size_t n = std::min(x.size(), y.size());
        // In one layer "walk" comes before "run", as 'w' is the greater byte, and "run2" comes
        // before "run". Identical names answer false both ways, as the sort requires.
        const int c = std::memcmp(x.data(), y.data(), n);
        if (c != 0)
            return c > 0;
        return x.size() > y.size();
    }
}

IMPLEMENT_CLASS(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

Animation::Animation(MemLabelId label)
    : Behaviour(label)
    , m_WrapMode(0)
    , m_PlayAutomatically(true)
    , m_AnimatePhysics(false)
    , m_Visible(false)
    , m_CullingType(kCulling_AlwaysAnimate)
    , m_AnimatedTransformMask(0)
    , m_ActiveStateCount(0)
    , m_DirtyMask(0)
    , m_ManagerNode(this)
    , m_UpdateDepth(0)
{
    for (AnimationState*& state : m_ActiveStates)
        state = nullptr;
}

Animation::~Animation()
{
    // The renderers hold this object's address as callback data, so they must be unsubscribed
    // before it goes.
    ClearCullingRenderers();
    // With the depth at zero, DestroyState deletes the states directly and adds nothing more to
    // the deferred list, which is emptied right after.
    m_UpdateDepth = 0;
    CleanupAnimationStates();
    for (AnimationState* state : m_DeferredDeletes)
        delete state;
    m_DeferredDeletes.clear();
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_MaterialBindings.clear();
    m_DirtyMask |= kRebindDirtyMask;
    UnlinkFromCulling();
    m_ManagerNode.RemoveFromList();
}

// Registers the class-wide hooks: the callback for changed clips, the renderer targets and two
// field renames that let data stored under the old names load. CleanupClass takes the renderer
// targets out again.
void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChanged);
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
    InstallAnimationRendererTargets();
}

void Animation::CleanupClass()
{
    RemoveAnimationRendererTargets();
}

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    // The names and their order define the stored format; changing either affects how existing
    // data loads.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kAnimationFieldMetaFlags);
    transfer.Transfer(m_Animations, "m_Animations", kAnimationFieldMetaFlags);
    transfer.TransferWithTypeString(m_WrapMode, "m_WrapMode", "int");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kAnimationFieldMetaFlags);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // The flags above need not fill a whole word; padding puts the next integer back on its
    // boundary.
    transfer.Align();
    transfer.TransferWithTypeString(m_CullingType, "m_CullingType", "int");
    transfer.Transfer(m_UserAABB, "m_UserAABB");
}

// ---------------------------------------------------------------------------------------------
// Life cycle and manager membership

void Animation::UpdateEnabledState(bool active)
{
    // `active` speaks for the game object, and the component's own flag has to agree before it is
    // listed.
    if (active && GetEnabled())
        AddToManager();
    else
        RemoveFromManager();
}

void Animation::SetEnabled(bool enabled)
{
    // An unchanged flag must not disturb the manager membership.
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    GameObject* go = GetGameObjectPtr();
    UpdateEnabledState(go != nullptr && go->IsActive());
}

// Re-evaluates the membership from scratch: it unlinks first and links again only when all
// conditions hold. A call can therefore also take the component out, which SetVisible relies on
// when the object disappears.
void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    if (!GetEnabled())
        return;
    // Visibility matters for the culled types only; kCulling_AlwaysAnimate ignores it.
    if (!m_Visible && m_CullingType != kCulling_AlwaysAnimate)
        return;
    GameObject* go = GetGameObjectPtr();
    // Without states there is nothing to update. BuildAnimationStates calls again once it has
    // filled the list.
    if (go == nullptr || !go->IsActive() || m_AnimationStates.empty())
        return;
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    if (m_AnimatePhysics)
        manager->AddToFixedUpdateList(*this);
    else
        manager->AddToUpdateList(*this);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

// Moves a listed component to the other update list. For an unlisted one storing the flag is
// enough, as AddToManager reads it later.
void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    if (!m_ManagerNode.IsInList())
        return;
    if (AnimationManager* manager = GetAnimationManagerPtr())
    {
        if (animatePhysics)
            manager->AddToFixedUpdateList(*this);
        else
            manager->AddToUpdateList(*this);
    }
}

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    UpdateEnabledState(active);
    // Loading may have changed the culling type, so both kinds of registration are dropped before
    // the current type sets up its own.
    ClearCullingRenderers();
    UnlinkFromCulling();
    if (m_CullingType != kCulling_AlwaysAnimate)
        EnterCullingSource();
    // Comes last because finding the default clip's state builds the states, and that build lists
    // the component. The call to UpdateEnabledState above cannot list it while the state list is
    // empty.
    if (m_PlayAutomatically && (int(mode) & 0xd) != 0 && active)
        PlayDefault(kStopAll);
}

// ---------------------------------------------------------------------------------------------
// Culling

namespace
{
    // Adapts the plain callback to the member function. The cast of the sender holds because
    // CollectCullingRenderers subscribes to renderers only.
    void CullingRendererEvent(void* userData, Object* sender, int eventKind)
    {
        static_cast<Animation*>(userData)->OnCullingRendererEvent(*static_cast<Renderer*>(sender), eventKind);
    }
}

// Leaves the old type's source of visibility, then enters the new one's. Coming from
// kCulling_AlwaysAnimate it unlinks from the manager, since from then on m_Visible decides. The
// new type must be stored before EnterCullingSource, which reads it.
void Animation::SetCullingType(int type)
{
    if (type == m_CullingType)
        return;
    if (m_CullingType == kCulling_BasedOnRenderers)
        ClearCullingRenderers();
    else if (m_CullingType == kCulling_BasedOnClipBounds || m_CullingType == kCulling_BasedOnUserBounds)
        UnlinkFromCulling();
    else
        RemoveFromManager();
    m_CullingType = type;
    EnterCullingSource();
}

void Animation::EnterCullingSource()
{
    if (m_CullingType == kCulling_BasedOnClipBounds || m_CullingType == kCulling_BasedOnUserBounds)
    {
        // Computed before the registration, so the scene finds current bounds from the start.
        if (m_CullingType == kCulling_BasedOnClipBounds)
            m_ClipBounds = CalculateClipBounds();
        if (!IsListedForCulling())
            GetRendererScene().AddAnimationForCulling(*this);
    }
    else if (m_CullingType == kCulling_BasedOnRenderers)
    {
        // The states come first: without them AddToManager would refuse to list the component, and
        // the renderers are then not collected.
        BuildAnimationStates();
        if (!m_AnimationStates.empty())
            RecomputeCullingRenderers();
    }
    else if (!m_ManagerNode.IsInList())
        AddToManager();
}

// Lets AddToManager apply the new visibility. A component that becomes listed by this is updated
// at once, so it shows the pose for the current time and not the one it had when it was last
// updated.
void Animation::SetVisible(bool visible)
{
    const bool wasListed = m_ManagerNode.IsInList();
    m_Visible = visible;
    AddToManager();
    if (m_ManagerNode.IsInList() && !wasListed)
        UpdateAnimation(CurrentTime());
}

// Needs the same function and pointer pair that AddEvent was given.
void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&CullingRendererEvent, this);
    m_CullingRenderers.clear();
}

// Collects the renderers again from this transform downwards, then derives the visibility from the
// new set.
void Animation::RecomputeCullingRenderers()
{
    ClearCullingRenderers();
    if (Transform* transform = QueryComponent<Transform>())
        CollectCullingRenderers(*transform);
    CheckRendererVisibility();
}

// Walks the hierarchy depth first and takes one renderer per game object; a null transform link to
// a game object is skipped, but its children are still visited.
void Animation::CollectCullingRenderers(Transform& transform)
{
    if (GameObject* go = transform.GetGameObjectPtr())
        if (Component* found = go->FindComponentDerivedFrom(ClassID_Renderer))
        {
            Renderer* renderer = static_cast<Renderer*>(found);
            m_CullingRenderers.push_back(renderer);
            renderer->AddEvent(&CullingRendererEvent, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectCullingRenderers(transform.GetChild(i));
}

// One visible renderer is enough; an empty list counts as invisible.
void Animation::CheckRendererVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisible(visible);
}

// One renderer appearing settles the answer. One disappearing does not, because another may still
// be visible, so the whole list is checked.
void Animation::OnCullingRendererEvent(Renderer& renderer, int eventKind)
{
    if (eventKind == kBecameVisibleEvent)
        SetVisible(true);
    else if (eventKind == kBecameInvisibleEvent)
        CheckRendererVisibility();
    else if (eventKind == kWillDestroyEvent)
    {
        // The order of the list has no meaning, so the last entry fills the gap. The dying
        // renderer must be out before CheckRendererVisibility calls into the remaining ones.
        auto it = std::find(m_CullingRenderers.begin(), m_CullingRenderers.end(), &renderer);
        if (it != m_CullingRenderers.end())
        {
            *it = m_CullingRenderers.back();
            m_CullingRenderers.pop_back();
        }
        renderer.RemoveEvent(&CullingRendererEvent, this);
        CheckRendererVisibility();
    }
}

// Builds the union of the clips' boxes. A box with centre 0 and extent 1 spans -1 to 1, one with
// centre 4 and extent 2 spans 2 to 6; together -1 to 6, which gives centre 2.5 and extent 3.5.
// Null clip references are skipped.
AABB Animation::CalculateClipBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (clip == nullptr)
            continue;
        const AABB& b = clip->GetBounds();
        // Taking both corners into each comparison keeps the result right even for a negative
        // extent.
        lo = min(lo, min(b.m_Center - b.m_Extent, b.m_Center + b.m_Extent));
        hi = max(hi, max(b.m_Center - b.m_Extent, b.m_Center + b.m_Extent));
    }
    // The limits are still infinite when no clip contributed; the formula below would then produce
    // NaN, so an empty box at the origin is returned.
    if ((lo.x == inf || hi.x == -inf) && (lo.y == inf || hi.y == -inf) && (lo.z == inf || hi.z == -inf))
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

AABB Animation::GetLocalBounds() const
{
    if (m_CullingType == kCulling_BasedOnUserBounds)
        return m_UserAABB;
    if (m_CullingType == kCulling_BasedOnClipBounds)
        return m_ClipBounds;
    return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Also switches the culling to the given box. If that type is already set, SetCullingType returns
// early and GetLocalBounds simply hands out the new box.
void Animation::SetLocalBounds(const AABB& bounds)
{
    m_UserAABB = bounds;
    SetCullingType(kCulling_BasedOnUserBounds);
}

// Without a transform the local box is returned as it is.
AABB Animation::GetWorldCullingBounds()
{
    const AABB local = GetLocalBounds();
    Transform* transform = QueryComponent<Transform>();
    return transform != nullptr ? TransformAABB(local, transform->GetLocalToWorldMatrix()) : local;
}

int Animation::GetCullingLayer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

// The clip box is cached, so AddClip and the two removal methods call this after changing the clip
// list.
void Animation::RecomputeClipBoundsIfCulledByThem()
{
    if (m_CullingType == kCulling_BasedOnClipBounds)
        m_ClipBounds = CalculateClipBounds();
}

void Animation::Deactivate(DeactivateOperation operation)
{
    // Any operation but kKeepStateDeactivate stops playback and drops the bindings; the dirty bits
    // then force new ones before the next use. With that one operation the states and bindings
    // survive and playback can go on. The manager membership ends in both cases.
    if (int(operation) != kKeepStateDeactivate)
    {
        Stop();
        m_BoundCurves.clear();
        m_BoundTargets.clear();
        m_MaterialBindings.clear();
        m_DirtyMask |= kRebindDirtyMask;
    }
    RemoveFromManager();
}

// ---------------------------------------------------------------------------------------------
// States and clips

void Animation::SetWrapMode(int mode)
{
    // Overwrites the mode of all existing states, clones included, even where the clip had its
    // own. States built later prefer the clip's mode again and take this one when the clip's is 0.
    m_WrapMode = mode;
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

// Answers null for a missing clip silently and for a non-legacy one with a warning, so callers
// need a single null test.
AnimationClip* Animation::CheckLegacyClip(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    if (clip->GetAnimationType() == AnimationClip::kLegacyAnimationType)
        return clip;
    VIREO_REPORT(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(), GetName()),
                 kReportWarning, clip->GetInstanceID());
    return nullptr;
}

// Fills the state list on first demand and does nothing once it has entries; most lookups call it
// first. Clips that CheckLegacyClip refuses get no state, so state indices may differ from clip
// indices.
void Animation::BuildAnimationStates()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    // The state list is empty here, so this call serves to clear the queue and the active count.
    CleanupAnimationStates();
    m_AnimationStates.reserve(m_Animations.size());
    const double now = CurrentTime();
    for (size_t i = 0; i < m_Animations.size(); ++i)
    {
        AnimationClip* clip = CheckLegacyClip(m_Animations[i]);
        if (clip == nullptr)
            continue;
        AnimationState* state = new AnimationState();
        m_AnimationStates.push_back(state);
        state->Init(clip->GetName(), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    }
    m_DirtyMask |= kRebindDirtyMask;
    // An earlier attempt failed while the list was empty, so the membership has to be decided
    // again.
    AddToManager();
}

// Queue entries are bare pointers; one left behind would dangle once the state is deleted.
void Animation::RemoveQueueEntriesOf(const AnimationState* state)
{
    m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(), [state](const QueuedAnimation& q) { return q.state == state; }),
                   m_Queued.end());
}

// Removes the state from the list and the queue at once; the object itself is deleted when
// no update or event walk can still hold it.
void Animation::DestroyState(AnimationState* state)
{
    auto it = std::find(m_AnimationStates.begin(), m_AnimationStates.end(), state);
    if (it != m_AnimationStates.end())
        m_AnimationStates.erase(it);
    RemoveQueueEntriesOf(state);
    // Clones that borrowed this state's curve table must not keep it.
    for (AnimationState* other : m_AnimationStates)
        if (other->GetCurveIndices() != nullptr && other->GetCurveIndices() == state->GetCurveIndices() && !other->HasFlag(AnimationState::kOwnsCurveIndices))
        {
            other->FreeCurveIndices();
            m_DirtyMask |= kRebindDirtyMask;
        }
    // m_ActiveStates may still point at this state; a count of zero puts its entries out of use.
    m_ActiveStateCount = 0;
    // Above zero, an update is on the call stack and may hold the pointer. The outermost update
    // deletes what collects here.
    if (m_UpdateDepth > 0)
        m_DeferredDeletes.push_back(state);
    else
        delete state;
}

// DestroyState removes the entry it is given, which ends this loop; taking the last one saves
// shifting the others.
void Animation::CleanupAnimationStates()
{
    while (!m_AnimationStates.empty())
        DestroyState(m_AnimationStates.back());
    m_Queued.clear();
    m_ActiveStateCount = 0;
}

// Builds the states if needed and returns the first one with this name, or null.
AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateWithClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

// An index outside the list gives null. A valid index holds only until the list changes or
// SortAnimationStates reorders it.
AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    return index >= 0 && size_t(index) < m_AnimationStates.size() ? m_AnimationStates[size_t(index)] : nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_AnimationStates.size());
}

// Compares addresses without reading the state, so it also works for one that waits in the
// deferred list.
bool Animation::IsInStateList(const AnimationState& state) const
{
    return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &state) != m_AnimationStates.end();
}

// Adds a clip under a name, replacing the one that has it. The source itself is used when the
// whole clip is wanted under its own name; otherwise a copy is made and the source stays
// unchanged.
void Animation::AddClip(AnimationClip* source, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame)
{
    AnimationClip* clip = CheckLegacyClip(source);
    if (clip == nullptr)
        return;
    // The extreme frame numbers together with no loop frame stand for the unrestricted clip.
    const bool wholeClip = firstFrame == INT32_MIN && lastFrame == INT32_MAX && !addLoopFrame;
    if (!wholeClip || name != clip->GetName())
    {
        AnimationClip* copy = static_cast<AnimationClip*>(Object::CreateObjectOfClass(ClassID_AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
        if (copy == nullptr)
            return;
        // Brings over all serialized settings, including the old name and all curves, which is why
        // the name is set afterwards and the curves are cleared before a range is copied.
        CopySerializedState(*clip, *copy);
        copy->SetName(name.c_str());
        if (!wholeClip)
        {
            copy->ClearCurves();
            const float rate = clip->GetSampleRate();
            // Frames become seconds through the sample rate: frame 30 at 60 per second is 0.5.
            CopyClipRange(*clip, *copy, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
            copy->NotifyModified();
        }
        clip = copy;
    }

    // Replacing in place keeps the positions of the other clips; a new name goes to the end.
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && name == existing->GetName())
        {
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    // If the states are not built yet, a later build picks the clip up from m_Animations.
    if (!m_AnimationStates.empty())
    {
        m_DirtyMask |= kRebindDirtyMask;
        for (AnimationState* state : m_AnimationStates)
            if (state->GetName() == name)
            {
                // DestroyState erases from the list being walked, so the loop must end right here.
                DestroyState(state);
                break;
            }
        AnimationState* state = new AnimationState();
        m_AnimationStates.push_back(state);
        state->Init(name, clip, CurrentTime(), clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    }
    RecomputeClipBoundsIfCulledByThem();
}

void Animation::RemoveClip(AnimationClip* clip)
{
    bool removed = false;
    // Runs backwards so that an erase does not shift entries still to be visited. The same clip
    // may be listed several times and all its entries go; a null clip matches nothing.
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (m_Animations[i].Get() == clip && clip != nullptr)
        {
            m_Animations.erase(m_Animations.begin() + long(i));
            removed = true;
        }
    if (!removed)
        return;
    // Gathered first because DestroyState changes the list. Clones share the clip of their
    // original, so they are removed along with it.
    std::vector<AnimationState*> doomed;
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            doomed.push_back(state);
    for (AnimationState* state : doomed)
        DestroyState(state);
    m_DirtyMask |= kRebindDirtyMask;
    RecomputeClipBoundsIfCulledByThem();
}

void Animation::RemoveClipNamed(const std::string& name)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip != nullptr && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + long(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    // Matched by state name, so clones, whose names carry the suffix, are not among these;
    // DestroyState takes the borrowed curve table away from them.
    std::vector<AnimationState*> doomed;
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            doomed.push_back(state);
    for (AnimationState* state : doomed)
        DestroyState(state);
    m_DirtyMask |= kRebindDirtyMask;
    RecomputeClipBoundsIfCulledByThem();
}

// Keeps the list sorted and free of duplicates: adding 2 to {1, 3} gives {1, 2, 3}, and adding 2
// again changes nothing.
void Animation::SyncLayer(int layer)
{
    auto it = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (it == m_SyncedLayers.end() || *it != layer)
        m_SyncedLayers.insert(it, layer);
}

// ---------------------------------------------------------------------------------------------
// Playback

void Animation::ReportStateNotFound(const std::string& name)
{
    VIREO_REPORT(FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip with the name '%s' or call this function only for existing animations.",
                              name.c_str(), name.c_str()),
                 kReportError, GetInstanceID());
}

void Animation::ReportStateNotAttached(const AnimationState& state)
{
    VIREO_REPORT(FormatString("The animation state %s could not be played because it is not attached to the animation component!\nYou have to provide an animation state that is attached to the same animation component.",
                              state.GetName().c_str()),
                 kReportError, GetInstanceID());
}

// Playing is a cross-fade of length 0. The deprecated mode is turned into a queued play that waits
// for the others and then stops its own layer.
bool Animation::Play(const std::string& name, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

// Returns false without a default clip, or when that clip has no state here, for instance because
// it was refused as non-legacy.
bool Animation::PlayDefault(int playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = GetStateWithClip(clip);
    if (state == nullptr)
    {
        VIREO_REPORT("Default clip could not be found in attached animations list.", kReportLog, GetInstanceID());
        return false;
    }
    PlayState(*state, playMode);
    return true;
}

void Animation::PlayState(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFadeState(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFadeState(state, 0.0f, playMode, true);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportStateNotFound(name);
        return;
    }
    CrossFadeState(*state, fadeLength, playMode, true);
}

// Brings the target up to weight 1 and takes the others down to 0, in all layers with kStopAll and
// otherwise in the target's layer alone. Fades of up to 0.001 seconds are applied as an immediate
// switch. `dropQueue` is false when the queue itself starts an entry, so that the entries behind
// it survive.
void Animation::CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool dropQueue)
{
    const bool allLayers = (playMode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            if (fadeLength > 0.001f)
                state->SetWeightTarget(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state->SetWeightTarget(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (dropQueue)
    {
        // A dropped entry's clone would have no further use. It is flagged as finished instead of
        // destroyed here, and the next update removes it. The index stays put after an erase, as
        // the next entry has moved into its place.
        for (size_t i = 0; i < m_Queued.size();)
        {
            AnimationState* clone = m_Queued[i].state;
            if (allLayers || clone->GetLayer() == target.GetLayer())
            {
                clone->Stop();
                clone->SetFlag(AnimationState::kAutoCleanup, true);
                clone->SetFlag(AnimationState::kFinished, true);
                m_Queued.erase(m_Queued.begin() + long(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        ReportStateNotAttached(target);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportStateNotFound(name);
        return;
    }
    BlendState(*state, targetWeight, fadeLength);
}

// Changes this one state; the weights of the others stay as they are, unlike in a cross-fade.
void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!IsInStateList(state))
    {
        ReportStateNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.SetWeightTarget(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    return QueueCrossFade(name, fadeLength, queueMode, playMode);
}

AnimationState* Animation::PlayQueued(const std::string& name, int queueMode, int playMode)
{
    return QueueCrossFade(name, 0.0f, queueMode, playMode);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportStateNotFound(name);
        return nullptr;
    }
    return QueueCrossFadeState(*state, fadeLength, queueMode, playMode);
}

// A queued play gets a state of its own, with its own time and weight, so a clip can be queued
// again while its original is still running. Returns null for a state of another component.
AnimationState* Animation::CloneAnimationState(AnimationState& state)
{
    BuildAnimationStates();
    if (!IsInStateList(state))
    {
        ReportStateNotAttached(state);
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    clone->Init(state.GetName() + kQueuedCloneSuffix, state.GetClip(), CurrentTime(), state.GetWrapMode(), true);
    clone->SetLayer(state.GetLayer());
    clone->SetParentName(state.GetName());
    // Borrows the original's curve table; DestroyState makes the clone give it up when the
    // original goes.
    clone->ShareCurveIndices(state);
    m_AnimationStates.push_back(clone);
    // The clone was appended at the end, where it may not belong in sampling order.
    m_DirtyMask |= kLayersDirtyMask;
    return clone;
}

// With kCompleteOthers the clone waits in m_Queued; in any other mode it starts fading in now. The
// caller gets the clone, not the state it passed in, and the clone is flagged for automatic
// cleanup.
AnimationState* Animation::QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimationState(state);
    if (clone == nullptr)
        return nullptr;
    clone->SetFlag(AnimationState::kAutoCleanup, true);
    if (queueMode != kCompleteOthers)
        CrossFadeState(*clone, fadeLength, playMode, true);
    else
        m_Queued.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queued.clear();
}

void Animation::StopNamed(const std::string& name)
{
    // Clones are recognised by their parent name, so stopping "run" also stops its queued copies.
    // Their queue entries go too, or they would start later.
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name || (state->HasFlag(AnimationState::kIsClone) && state->GetParentName() == name))
            state->Stop();
    m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                                  [&name](const QueuedAnimation& q) { return q.state->GetParentName() == name; }),
                   m_Queued.end());
}

// Sets the times back without starting or stopping anything.
void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0f);
}

void Animation::RewindNamed(const std::string& name)
{
    if (m_AnimationStates.empty())
        return;
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
        {
            state->SetTime(0.0f);
            return;
        }
}

// Counts the named state and its clones, so a clip started through the queue is also reported
// under its original name.
bool Animation::IsPlaying(const std::string& name)
{
    AnimationState* named = GetState(name);
    if (named != nullptr && named->IsEnabled())
        return true;
    for (AnimationState* state : m_AnimationStates)
        if (state->HasFlag(AnimationState::kIsClone) && state->GetParentName() == name && state->IsEnabled())
            return true;
    return false;
}

// Does not build the states: where none exist, none can be playing.
bool Animation::IsPlayingAny()
{
    for (AnimationState* state : m_AnimationStates)
        if (state->IsEnabled())
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Update

void Animation::CalculateQueueTimes(int layer, float& allLayers, float& sameLayer)
{
    // Finds the longest time left among enabled states, over all layers and within one. A clip
    // that ends at 2.0 and stands at 1.5 has 0.5 left. Wrap modes other than the two tested do not
    // end by themselves and count as infinite. With nothing enabled both results are 0, so a
    // waiting entry can start at once.
    const float infinity = std::numeric_limits<float>::infinity();
    allLayers = 0.0f;
    sameLayer = 0.0f;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->IsEnabled())
            continue;
        float remaining;
        if (state->GetWrapMode() == kWrapDefault || state->GetWrapMode() == kWrapClampEnd)
            remaining = float(double(state->GetClipRange().second) - state->GetTime());
        else
            remaining = infinity;
        allLayers = std::max(allLayers, remaining);
        if (state->GetLayer() == layer)
            sameLayer = std::max(sameLayer, remaining);
    }
}

// Starts waiting entries once the states they wait for are nearly through. Negative times mean not
// yet computed, which is unambiguous because computed ones are at least 0; the same-layer time
// also depends on the layer it was computed for.
void Animation::UpdateQueuedAnimations(bool& needsSample)
{
    float allLayers = -1.0f;
    float sameLayer = -1.0f;
    int cachedLayer = 0;
    for (size_t i = 0; i < m_Queued.size();)
    {
        // A copy, because the entry is erased before its values are used.
        const QueuedAnimation entry = m_Queued[i];
        float remaining;
        if (entry.mode == kStopAll)
        {
            if (allLayers < 0.0f)
                CalculateQueueTimes(entry.state->GetLayer(), allLayers, sameLayer), cachedLayer = entry.state->GetLayer();
            remaining = allLayers;
        }
        else
        {
            if (sameLayer < 0.0f || cachedLayer != entry.state->GetLayer())
            {
                cachedLayer = entry.state->GetLayer();
                CalculateQueueTimes(cachedLayer, allLayers, sameLayer);
            }
            remaining = sameLayer;
        }
        // Starts early enough for the fade to overlap the end of what is playing: a fade of 0.3
        // begins once 0.3 or less is left. Against a looping state the remaining time is infinite,
        // and a finite fade keeps waiting.
        if (entry.fadeLength >= remaining)
        {
            m_Queued.erase(m_Queued.begin() + long(i));
            CrossFadeState(*entry.state, entry.fadeLength, entry.mode, false);
            needsSample = true;
            // The state just started now counts as playing, so the next entry has to be measured
            // against it and not against the old times.
            allLayers = sameLayer = -1.0f;
        }
        else
            ++i;
    }
}

void Animation::SyncLayerTime(int layer)
{
    double weightSum = 0.0, timeSum = 0.0, speedSum = 0.0;
    for (AnimationState* state : m_AnimationStates)
    {
        const float length = state->GetClipRange().second;
        if (!state->IsEnabled() || state->GetLayer() != layer || !(length > 0.0f))
            continue;
        const float w = std::max(state->GetWeight(), 0.0f);
        weightSum += w;
        timeSum += w * (state->GetTime() / length);
        speedSum += w * (state->GetSpeed() / length);
    }
    // Without noticeable weight the division below would be meaningless, so the layer is left as
    // it is.
    if (!(weightSum > 0.0001))
        return;
    for (AnimationState* state : m_AnimationStates)
    {
        const float length = state->GetClipRange().second;
        if (!state->IsEnabled() || state->GetLayer() != layer || !(length > 0.0f))
            continue;
        state->SetEffectiveSpeed(float(length * speedSum / weightSum));
        state->SetTime(float(length * timeSum / weightSum));
    }
}

void Animation::UpdateAnimation(double time)
{
    UpdateAnimationInternal(time);
}

void Animation::UpdateAnimationInternal(double time)
{
    // Updates can nest, as an event handler may lead to SetVisible, which updates at once. The
    // depth keeps removed states alive until the outermost update is done.
    ++m_UpdateDepth;
    for (size_t l = 0; l < m_SyncedLayers.size(); ++l)
        SyncLayerTime(m_SyncedLayers[l]);

    bool needsSample = false;
    std::vector<AnimationState*> stopped;
    // The index advances only at the end of the body, because a state may be destroyed or moved on
    // the way.
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        // UpdateTime can run event handlers that change the list. States that reached their end in
        // this step are remembered for one last sample.
        if (state->IsEnabled() && state->UpdateTime(time, *this) && !state->HasFlag(AnimationState::kFinished))
            stopped.push_back(state);
        // An event handler may have removed states: find this one again.
        if (i >= m_AnimationStates.size() || m_AnimationStates[i] != state)
        {
            auto it = std::find(m_AnimationStates.begin(), m_AnimationStates.end(), state);
            // The state was removed by a handler. The index now refers to a different state, which
            // still needs its turn, so it is not advanced.
            if (it == m_AnimationStates.end())
                continue;
            i = size_t(it - m_AnimationStates.begin());
        }
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
        // Changes noted on a state are gathered here for the whole component and then cleared at
        // the source.
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->HasFlag(AnimationState::kFinished))
        {
            DestroyState(state);
            m_DirtyMask |= kLayersDirtyMask;
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }

    // Runs after the times have advanced, so the remaining times are those of this frame.
    UpdateQueuedAnimations(needsSample);

    // States destroyed since they were noted are dropped before anything is called on them; the
    // test compares pointers and does not read the state.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(), [this](AnimationState* s) { return !IsInStateList(*s); }), stopped.end());
    if (!stopped.empty())
    {
        // States that have just ended are shown at their stopped frame for this one sample and
        // then put back, so the final pose is applied although they no longer play.
        for (AnimationState* state : stopped)
            state->ShowStoppedFrame();
        SampleInternal();
        for (AnimationState* state : stopped)
            state->RestoreAfterStoppedFrame();
    }
    else if (needsSample)
        SampleInternal();

    // A nested update leaves the deferred states alone, since the outer one may still hold
    // pointers to them.
    if (--m_UpdateDepth == 0)
    {
        for (AnimationState* state : m_DeferredDeletes)
            delete state;
        m_DeferredDeletes.clear();
    }
}

// Applies the current pose without advancing time, starting queued entries or removing finished
// states. Dirty bits are collected from all states, even when none has enough weight to be
// sampled.
void Animation::Sample()
{
    bool any = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            any = true;
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
    }
    if (any)
        SampleInternal();
}

void Animation::SortAnimationStates()
{
    // States that compare equal keep their relative order, so repeated sorting does not change the
    // result.
    std::stable_sort(m_AnimationStates.begin(), m_AnimationStates.end(), &SampleOrder);
    m_DirtyMask &= ~UInt32(kLayersDirtyMask);
    // The active states were picked from the old order, so that selection is discarded.
    m_ActiveStateCount = 0;
}

