/*
 * Creates and destroys the records an animator's evaluation step works on: the kept state, the
 * step's arguments and result, the scratch buffers and the per-clip tables. Sizes come from the
 * avatar and controller definitions: skeleton nodes, layers, machines, values, clip slots and one
 * shared leaf capacity. A create function returns null only when its top record cannot be
 * allocated; when an inner allocation fails it carries on and leaves that member null, so users
 * must check the members they need. The destroy functions allow for such partial records, and read
 * links and counts from a record before freeing it. A record must go back to the allocator it came
 * from.
 */
#include "Runtime/Motivo/RuntimeObjects.h"

#include <algorithm>

namespace motivo
{
// Writes every field, so that a fresh record has defined defaults without relying on the allocator
// to clear it. The forced time starts switched off.
AvatarStepArgs* CreateAvatarStepArgs(memory::Allocator& allocator)
{
    AvatarStepArgs* args = memory::AllocateRecord<AvatarStepArgs>(allocator, 4);
    if (args == nullptr)
        return nullptr;
    args->m_DeltaTime = 0.0f;
    args->m_TargetIndex = -1;
    args->m_TargetTime = 1.0f;
    args->m_FeetPivotFactor = 1.0f;
    args->m_StabilizeFeet = args->m_UseForcedTime = args->m_SinglePose = false;
    args->m_ForcedTime = 0.0f;
    return args;
}

void DestroyAvatarStepArgs(AvatarStepArgs* args, memory::Allocator& allocator)
{
    memory::Free(allocator, args);
}

// Starts with identity transforms, a pivot weight halfway between 0 and 1, and m_FirstEval set.
// The controller memory is created separately and is not linked here.
AvatarState* CreateAvatarState(memory::Allocator& allocator)
{
    AvatarState* state = memory::AllocateRecord<AvatarState>(allocator, 16);
    if (state == nullptr)
        return nullptr;
    state->m_AvatarX = state->m_LeftFootX = state->m_RightFootX = IdentityXForm();
    state->m_Pivot = Float4(0, 0, 0, 0);
    state->m_PivotWeight = 0.5f;
    state->m_FirstEval = true;
    return state;
}

// The link to the controller memory is an offset stored inside this record, so a caller that still
// has to destroy that memory must fetch its pointer before this call.
void DestroyAvatarState(AvatarState* state, memory::Allocator& allocator)
{
    memory::Free(allocator, state);
}

// Both human poses are initialised whatever the avatar; only the skeleton pose depends on the
// argument, and a null skeleton leaves it null.
AvatarStepResult* CreateAvatarStepResult(const Skeleton* skeleton, memory::Allocator& allocator)
{
    AvatarStepResult* result = memory::AllocateRecord<AvatarStepResult>(allocator, 16);
    if (result == nullptr)
        return nullptr;
    InitHumanPose(result->m_HumanPose[0]);
    InitHumanPose(result->m_HumanPose[1]);
    result->m_SkeletonPose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    result->m_DX = result->m_TargetX = IdentityXForm();
    result->m_GravityWeight = 0.0f;
    return result;
}

void DestroyAvatarStepResult(AvatarStepResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    // The pose is reached through the record, so it has to go first.
    DestroySkeletonPose(result->m_SkeletonPose, allocator);
    allocator.Deallocate(result);
}

// The per-layer clip rows of the binding table, the result table and the controller scratch are
// all sized by this sum, so one slot number fits all three. It reads the definition only.
uint32_t CountLayerClips(const ControllerDefinition& controller, uint32_t layer)
{
    const LayerDefinition& definition = *controller.m_LayerArray[layer].Get();
    const statemachine::StateMachineConstant& machine = *controller.m_StateMachineArray[definition.m_StateMachineIndex].Get();
    const uint32_t m = definition.m_MotionSetIndex;
    uint32_t count = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const statemachine::StateConstant& state = *machine.m_StateConstantArray[s].Get();
        // A state with too few entries for this motion set adds nothing, and the test keeps the
        // index inside its leaf array. With m = 1, states holding 2 and 3 leaves for that set plus
        // a state with a single entry give 2 + 3 + 0 = 5 slots.
        if (m < state.m_BlendTreeConstantIndexCount)
            count += state.m_LeafInfoArray[m].m_Count;
    }
    return count;
}

namespace
{
    // The machines' trees size every clip list and the gather alike, so that a gather never
    // holds more leaves than its capacity.
    uint32_t LeafCapacity(const ControllerDefinition& controller)
    {
        // GetClipCapacity takes plain pointers while the controller stores offset pointers, so
        // they are resolved into this fixed buffer in batches. With 150 machines the batches start
        // at 0, 64 and 128 and hold 64, 64 and 22.
        const statemachine::StateMachineConstant* machines[64];
        // The floor of the result: a controller without machines skips the loop and still gets two
        // slots.
        uint32_t largest = 2;
        for (uint32_t first = 0; first < controller.m_StateMachineCount; first += 64)
        {
            const uint32_t count = std::min<uint32_t>(64, controller.m_StateMachineCount - first);
            for (uint32_t i = 0; i < count; ++i)
                machines[i] = controller.m_StateMachineArray[first + i].Get();
            largest = std::max(largest, statemachine::GetClipCapacity(machines, count));
        }
        return largest;
    }

    // A missing avatar skeleton counts as zero nodes, so callers size their node arrays with 0
    // instead of following a null pointer.
    uint32_t NodeCount(const AvatarDefinition& avatar)
    {
        const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
        return skeleton != nullptr ? skeleton->m_Count : 0;
    }
}

// Sizes the working poses and the channel flags by the avatar skeleton. The controller scratch is
// not created here.
AvatarScratch* CreateAvatarScratch(const AvatarDefinition& avatar, memory::Allocator& allocator)
{
    AvatarScratch* scratch = memory::AllocateRecord<AvatarScratch>(allocator, 16);
    if (scratch == nullptr)
        return nullptr;
    const uint32_t nodes = NodeCount(avatar);
    // The loop variable is a reference to the member, so the assignment fills the slot in the
    // record and not a copy of it.
    for (SkeletonPose*& pose : scratch->m_SkeletonPose)
        pose = CreateSkeletonPose(nodes, allocator);
    scratch->m_NodeChannelFlags = memory::AllocateZeroArray<uint32_t>(allocator, nodes, 4);
    // These poses are sized by the human skeleton, which is a different one from the avatar
    // skeleton used above. m_Human is followed only once IsHuman holds.
    if (IsHuman(avatar))
        for (SkeletonPose*& pose : scratch->m_HumanSkeletonPose)
            pose = CreateSkeletonPose(*avatar.m_Human->m_Skeleton.Get(), allocator);
    scratch->m_AvatarX = IdentityXForm();
    scratch->m_FootSpeed = Float4(0, 0, 0, 0);
    return scratch;
}

void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (SkeletonPose* pose : scratch->m_HumanSkeletonPose)
        DestroySkeletonPose(pose, allocator);
    memory::Free(allocator, scratch->m_NodeChannelFlags);
    for (SkeletonPose* pose : scratch->m_SkeletonPose)
        DestroySkeletonPose(pose, allocator);
    allocator.Deallocate(scratch);
}

// Builds the memory from separate allocations joined by offsets. OffsetPtr::Set ends the program
// when a target is out of reach of a signed 32-bit offset, so the allocator must hand out blocks
// within about 2 GB of one another.
ControllerMemory* CreateControllerMemory(const ControllerDefinition& controller, const AvatarDefinition& avatar, memory::Allocator& allocator)
{
    ControllerMemory* memory = memory::AllocateRecord<ControllerMemory>(allocator, 4);
    if (memory == nullptr)
        return nullptr;
    const uint32_t layers = controller.m_LayerCount;
    const uint32_t nodes = NodeCount(avatar);
    const ValueArrayConstant* values = controller.m_Values.Get();
    const uint32_t valueCount = values != nullptr ? values->m_Count : 0;
    // The counts are stored whether or not the arrays can be allocated, so a nonzero count does
    // not prove that its array exists; test the link as well.
    memory->m_StateMachineCount = controller.m_StateMachineCount;
    memory->m_HumanLayerCount = layers;
    // A zeroed slot has offset 0 and therefore reads as a null link until the last loop of this
    // function fills it.
    OffsetPtr<StateMachineMemory>* machines =
        memory::AllocateZeroArray<OffsetPtr<StateMachineMemory>>(allocator, controller.m_StateMachineCount, 4);
    memory->m_StateMachineMemory.Set(machines);

    BlendingState* captured = memory::AllocateZeroArray<BlendingState>(allocator, layers, 16);
    memory->m_InteruptedTransitionsBlendingStateArray.Set(captured);
    for (uint32_t j = 0; captured != nullptr && j < layers; ++j)
    {
        // Must be a reference: the offsets are measured from the members' final addresses, so
        // links set in a temporary record would point elsewhere once its bytes were moved here.
        BlendingState& b = captured[j];
        b.m_DX = b.m_TargetX = b.m_PrevLeftFootX = b.m_PrevRightFootX = IdentityXForm();
        HumanPose* pose = memory::AllocateRecord<HumanPose>(allocator, 16);
        if (pose != nullptr)
            InitHumanPose(*pose);
        // Set takes null and stores offset 0, so a failed allocation shows up as a null link and
        // the remaining members are still filled.
        b.m_Pose.Set(pose);
        b.m_SkeletonPose.Set(CreateSkeletonPose(nodes, allocator));
        b.m_SkeletonPoseMaskCount = nodes;
        b.m_SkeletonPoseMask.Set(memory::AllocateZeroArray<uint32_t>(allocator, nodes, 4));
        // Each layer gets its own value array, shaped by the controller's values, and one index
        // entry per value, so that capturing one layer does not overwrite another.
        b.m_AdditionalValue.Set(CreateValueArray(values, allocator));
        b.m_AdditionalValueCount = valueCount;
        b.m_AdditionalValueIndexArray.Set(memory::AllocateZeroArray<int32_t>(allocator, valueCount, 4));
    }

    // Not zero-filled, since the loop writes every element with the layer's default weight.
    float* weights = memory::AllocateArray<float>(allocator, layers, 4);
    for (uint32_t j = 0; weights != nullptr && j < layers; ++j)
        weights[j] = controller.m_LayerArray[j]->m_DefaultWeight;
    memory->m_LayerWeights.Set(weights);
    memory->m_LayerSkeletonMask.Set(memory::AllocateZeroArray<OffsetPtr<SkeletonNodeWeights>>(allocator, layers, 4));

    ValueArray* current = CreateValueArray(values, allocator);
    // The defaults are copied only when the controller has them; otherwise the array keeps what
    // CreateValueArray put in it.
    if (current != nullptr && !controller.m_DefaultValues.IsNull())
        CopyValueArray(*controller.m_DefaultValues.Get(), *current);
    memory->m_Values.Set(current);
    memory->m_AdditionalCount = valueCount;
    // One flag per value, all false at the start.
    memory->m_IsAdditionalArray.Set(memory::AllocateZeroArray<bool>(allocator, valueCount, 1));

    // Each offset is measured from its own slot in the array, so the slots are set in place.
    for (uint32_t i = 0; machines != nullptr && i < controller.m_StateMachineCount; ++i)
        machines[i].Set(statemachine::CreateStateMachineMemory(*controller.m_StateMachineArray[i].Get(), allocator));
    return memory;
}

// Undoes a memory built piece by piece by CreateControllerMemory. It does not fit a packed image,
// whose parts share one block and are not allocations of their own. Children go before parents,
// because a link can only be resolved while the record holding it is still allocated.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
    {
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            statemachine::DestroyStateMachineMemory(machines[i].Get(), allocator);
        allocator.Deallocate(machines);
    }
    if (BlendingState* captured = memory->m_InteruptedTransitionsBlendingStateArray.Get())
    {
        // The count covers every layer that was set up. The pieces of a layer are released in the
        // reverse of the order they were created in, and the array that holds their links follows
        // after the loop.
        for (uint32_t j = 0; j < memory->m_HumanLayerCount; ++j)
        {
            BlendingState& b = captured[j];
            memory::Free(allocator, b.m_AdditionalValueIndexArray.Get());
            DestroyValueArray(b.m_AdditionalValue.Get(), allocator);
            memory::Free(allocator, b.m_SkeletonPoseMask.Get());
            DestroySkeletonPose(b.m_SkeletonPose.Get(), allocator);
            memory::Free(allocator, b.m_Pose.Get());
        }
        allocator.Deallocate(captured);
    }
    memory::Free(allocator, memory->m_LayerWeights.Get());
    if (OffsetPtr<SkeletonNodeWeights>* masks = memory->m_LayerSkeletonMask.Get())
    {
        // CreateControllerMemory builds no masks, so these are masks linked into the slots later;
        // this loop releases them with the memory.
        for (uint32_t j = 0; j < memory->m_HumanLayerCount; ++j)
            DestroySkeletonNodeWeights(masks[j].Get(), allocator);
        allocator.Deallocate(masks);
    }
    DestroyValueArray(memory->m_Values.Get(), allocator);
    memory::Free(allocator, memory->m_IsAdditionalArray.Get());
    allocator.Deallocate(memory);
}

// Lays the leaf slots out as parallel arrays: entry k of each array describes the same leaf. The
// skeleton poses and node masks are created per slot and belong to the gather. The human pose
// slots and the three arrays of additional-value pointers start null, and DestroyLeafGather frees
// those arrays but not what their entries point to.
LeafGather* CreateLeafGather(uint32_t capacity, const AvatarDefinition& avatar, memory::Allocator& allocator)
{
    LeafGather* gather = memory::AllocateRecord<LeafGather>(allocator, 4);
    if (gather == nullptr)
        return nullptr;
    const uint32_t n = capacity;
    const uint32_t nodes = NodeCount(avatar);
    // DestroyLeafGather walks this many slots, so it has to stay equal to the length the arrays
    // were allocated with.
    gather->m_Capacity = n;
    gather->m_HumanPose = memory::AllocateZeroArray<HumanPose*>(allocator, n);
    gather->m_SkeletonPose = memory::AllocateZeroArray<SkeletonPose*>(allocator, n);
    gather->m_NodeMask = memory::AllocateZeroArray<uint32_t*>(allocator, n);
    // The addresses of four members, so that one loop can allocate and fill them alike; writing
    // through the pointer sets the member itself.
    xform** transforms[4] = {&gather->m_DX, &gather->m_TargetX, &gather->m_PrevLeftFootX, &gather->m_PrevRightFootX};
    for (xform** array : transforms)
    {
        *array = memory::AllocateArray<xform>(allocator, n, 16);
        for (uint32_t k = 0; *array != nullptr && k < n; ++k)
            (*array)[k] = IdentityXForm();
    }
    gather->m_GravityWeight = memory::AllocateZeroArray<float>(allocator, n);
    gather->m_Weight = memory::AllocateZeroArray<float>(allocator, n);
    gather->m_AdditionalValueCount = memory::AllocateZeroArray<uint32_t>(allocator, n);
    gather->m_AdditionalValueConstant = memory::AllocateZeroArray<const ValueArrayConstant*>(allocator, n);
    gather->m_AdditionalValue = memory::AllocateZeroArray<const ValueArray*>(allocator, n);
    gather->m_AdditionalValueIndexArray = memory::AllocateZeroArray<const int32_t*>(allocator, n);
    // With a capacity of 4 and 60 nodes this makes four poses of 60 nodes and four masks of 60
    // words. The arrays are tested separately, so that losing one does not stop the other from
    // being filled.
    for (uint32_t k = 0; k < n; ++k)
    {
        if (gather->m_SkeletonPose != nullptr)
            gather->m_SkeletonPose[k] = CreateSkeletonPose(nodes, allocator);
        if (gather->m_NodeMask != nullptr)
            gather->m_NodeMask[k] = memory::AllocateZeroArray<uint32_t>(allocator, nodes, 4);
    }
    return gather;
}

void DestroyLeafGather(LeafGather* gather, memory::Allocator& allocator)
{
    if (gather == nullptr)
        return;
    // The capacity stays set even when an array could not be allocated, hence the test of each
    // array before it is indexed.
    for (uint32_t k = 0; k < gather->m_Capacity; ++k)
    {
        if (gather->m_NodeMask != nullptr)
            memory::Free(allocator, gather->m_NodeMask[k]);
        if (gather->m_SkeletonPose != nullptr)
            DestroySkeletonPose(gather->m_SkeletonPose[k], allocator);
    }
    memory::Free(allocator, gather->m_AdditionalValueIndexArray);
    memory::Free(allocator, gather->m_AdditionalValue);
    memory::Free(allocator, gather->m_AdditionalValueConstant);
    memory::Free(allocator, gather->m_AdditionalValueCount);
    memory::Free(allocator, gather->m_Weight);
    memory::Free(allocator, gather->m_GravityWeight);
    memory::Free(allocator, gather->m_PrevRightFootX);
    memory::Free(allocator, gather->m_PrevLeftFootX);
    memory::Free(allocator, gather->m_TargetX);
    memory::Free(allocator, gather->m_DX);
    memory::Free(allocator, gather->m_NodeMask);
    memory::Free(allocator, gather->m_SkeletonPose);
    memory::Free(allocator, gather->m_HumanPose);
    allocator.Deallocate(gather);
}

// The workspaces keep a pointer to the controller's value constant, so the controller definition
// must outlive the scratch.
ControllerScratch* CreateControllerScratch(const ControllerDefinition& controller, const AvatarDefinition& avatar, memory::Allocator& allocator)
{
    ControllerScratch* scratch = memory::AllocateRecord<ControllerScratch>(allocator, 4);
    if (scratch == nullptr)
        return nullptr;
    const uint32_t machines = controller.m_StateMachineCount;
    const uint32_t layers = controller.m_LayerCount;
    // Both counts are kept in the record so that DestroyControllerScratch can walk the arrays
    // without the controller.
    scratch->m_LayerCount = layers;
    scratch->m_StateMachineCount = machines;
    scratch->m_StateMachineWorkspace = memory::AllocateZeroArray<statemachine::StateMachineWorkspace*>(allocator, machines);
    scratch->m_StateMachineOutput = memory::AllocateZeroArray<statemachine::StateMachineOutput*>(allocator, machines);
    const ValueArrayConstant* values = controller.m_Values.Get();
    scratch->m_Values = CreateValueArray(values, allocator);
    scratch->m_ValueWeights = memory::AllocateZeroArray<float>(allocator, values != nullptr ? values->m_Count : 0);
    scratch->m_ClipResults = memory::AllocateZeroArray<ClipResult**>(allocator, layers);
    // Each row starts as null pointers, one per clip slot; the clip results themselves are put in
    // later and are not owned by the scratch.
    for (uint32_t j = 0; scratch->m_ClipResults != nullptr && j < layers; ++j)
        scratch->m_ClipResults[j] = memory::AllocateZeroArray<ClipResult*>(allocator, CountLayerClips(controller, j));
    // One weight array serves all machines, so it takes the largest motion set count: machines
    // with 1, 3 and 2 sets give three weights, and no machines give 0.
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machines; ++i)
        motionSets = std::max(motionSets, controller.m_StateMachineArray[i]->m_MotionSetCount);
    scratch->m_MotionSetWeights = memory::AllocateZeroArray<float>(allocator, motionSets);
    // The gather, the machine outputs and the workspaces share this one capacity. Giving one of
    // them a smaller value could let a leaf list outgrow the place it is copied to.
    const uint32_t capacity = LeafCapacity(controller);
    scratch->m_LeafGather = CreateLeafGather(capacity, avatar, allocator);
    // The zeroed record leaves its mask and additional-value links null and their counts at 0.
    // Only the two poses set below belong to the scratch.
    scratch->m_LayerResult = memory::AllocateZeroArray<BlendingState>(allocator, 1, 16);
    if (BlendingState* layer = scratch->m_LayerResult)
    {
        layer->m_DX = layer->m_TargetX = layer->m_PrevLeftFootX = layer->m_PrevRightFootX = IdentityXForm();
        HumanPose* pose = memory::AllocateRecord<HumanPose>(allocator, 16);
        if (pose != nullptr)
            InitHumanPose(*pose);
        layer->m_Pose.Set(pose);
        layer->m_SkeletonPose.Set(CreateSkeletonPose(NodeCount(avatar), allocator));
    }
    for (uint32_t i = 0; i < machines; ++i)
    {
        const statemachine::StateMachineConstant& machine = *controller.m_StateMachineArray[i].Get();
        if (scratch->m_StateMachineOutput != nullptr)
            scratch->m_StateMachineOutput[i] = statemachine::CreateStateMachineOutput(machine, capacity, allocator);
        if (scratch->m_StateMachineWorkspace != nullptr)
        {
            scratch->m_StateMachineWorkspace[i] = statemachine::CreateStateMachineWorkspace(machine, capacity, allocator);
            // The workspace may have failed to allocate, so it is tested before its member is
            // written. The constant is borrowed from the controller.
            if (scratch->m_StateMachineWorkspace[i] != nullptr)
                scratch->m_StateMachineWorkspace[i]->m_ValuesConstant = values;
        }
    }
    return scratch;
}

// Relies on the stored counts and on array tests, so it also takes a scratch whose creation was
// only partly successful.
void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    if (scratch->m_ClipResults != nullptr)
    {
        for (uint32_t j = 0; j < scratch->m_LayerCount; ++j)
            memory::Free(allocator, scratch->m_ClipResults[j]);
        allocator.Deallocate(scratch->m_ClipResults);
        scratch->m_ClipResults = nullptr;
    }
    // The two pointer arrays are walked together but tested separately, since either can be
    // missing; the arrays themselves are freed further down.
    for (uint32_t i = 0; i < scratch->m_StateMachineCount; ++i)
    {
        if (scratch->m_StateMachineWorkspace != nullptr)
            statemachine::DestroyStateMachineWorkspace(scratch->m_StateMachineWorkspace[i], allocator);
        if (scratch->m_StateMachineOutput != nullptr)
            statemachine::DestroyStateMachineOutput(scratch->m_StateMachineOutput[i], allocator);
    }
    DestroyLeafGather(scratch->m_LeafGather, allocator);
    // Frees just the two poses the create function made. Anything else linked into the layer
    // result belongs to whoever supplied it.
    if (BlendingState* layer = scratch->m_LayerResult)
    {
        DestroySkeletonPose(layer->m_SkeletonPose.Get(), allocator);
        memory::Free(allocator, layer->m_Pose.Get());
        allocator.Deallocate(layer);
    }
    memory::Free(allocator, scratch->m_MotionSetWeights);
    memory::Free(allocator, scratch->m_ValueWeights);
    DestroyValueArray(scratch->m_Values, allocator);
    memory::Free(allocator, scratch->m_StateMachineOutput);
    memory::Free(allocator, scratch->m_StateMachineWorkspace);
    allocator.Deallocate(scratch);
}

namespace
{
    // Shared by both clip tables; the member pointer tells which field holds the rows. For the
    // binding table Entry is ClipBinding, so a row stores the bindings by value; for the result
    // table Entry is ClipScratch*, so a row stores null pointers to be filled later.
    template<class Table, class Entry>
    Table* CreateClipTable(const ControllerDefinition& controller, memory::Allocator& allocator, Entry** Table::*entries)
    {
        Table* table = memory::AllocateRecord<Table>(allocator, 4);
        if (table == nullptr)
            return nullptr;
        const uint32_t layers = controller.m_LayerCount;
        table->m_LayerCount = layers;
        table->m_ClipCount = memory::AllocateZeroArray<uint32_t>(allocator, layers);
        table->*entries = memory::AllocateZeroArray<Entry*>(allocator, layers);
        // Without both arrays no row is made; a count array that does exist then keeps its zeros,
        // so the table reads as having no clips.
        for (uint32_t j = 0; table->m_ClipCount != nullptr && table->*entries != nullptr && j < layers; ++j)
        {
            const uint32_t count = CountLayerClips(controller, j);
            (table->*entries)[j] = memory::AllocateZeroArray<Entry>(allocator, count);
            // The count is stored only for a row that exists. A layer with 5 slots gets 5, or 0
            // when its row could not be allocated, so a loop bounded by the count never touches a
            // null row.
            table->m_ClipCount[j] = (table->*entries)[j] != nullptr ? count : 0;
        }
        return table;
    }

    template<class Table, class Entry>
    void DestroyClipTable(Table* table, memory::Allocator& allocator, Entry** Table::*entries)
    {
        if (table == nullptr)
            return;
        if (table->*entries != nullptr)
        {
            // Runs over the layers and not the clip counts, because the rows hang off the layer
            // slots. Entries of a row are not followed: pointers stored in it are dropped, not
            // freed.
            for (uint32_t j = 0; j < table->m_LayerCount; ++j)
                memory::Free(allocator, (table->*entries)[j]);
            allocator.Deallocate(table->*entries);
        }
        memory::Free(allocator, table->m_ClipCount);
        allocator.Deallocate(table);
    }
}

// The member pointer fixes both template arguments, so the matching destroy call has to pass the
// same member.
ClipBindingTable* CreateClipBindingTable(const ControllerDefinition& controller, memory::Allocator& allocator)
{
    return CreateClipTable(controller, allocator, &ClipBindingTable::m_Bindings);
}

void DestroyClipBindingTable(ClipBindingTable* table, memory::Allocator& allocator)
{
    DestroyClipTable(table, allocator, &ClipBindingTable::m_Bindings);
}

// Creates the rows only; the clip scratches are made and destroyed elsewhere, and must be released
// before the table, which holds the pointers to them.
ClipResultTable* CreateClipResultTable(const ControllerDefinition& controller, memory::Allocator& allocator)
{
    return CreateClipTable(controller, allocator, &ClipResultTable::m_Scratch);
}

void DestroyClipResultTable(ClipResultTable* table, memory::Allocator& allocator)
{
    DestroyClipTable(table, allocator, &ClipResultTable::m_Scratch);
}
}
