// Feeds arbitrary bytes to the checks of the animator's constant blocks (the first byte picks
// the avatar or the controller check), then walks what an animator reads of a block they
// accept: the skeleton's parents and default pose, the parameters, each state's transitions,
// trees and leaves. Nothing a damaged or hostile block says may make any of it read outside
// the block's copy.
//
// With VIREO_ANIMATOR_SEEDS set to a folder, start-up first writes seeds there: the data
// builder's rig avatar, its humanoid and a two-state controller with a masked second layer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Motivo/ControllerDefinition.h"
#include "Tools/DataBuilder/ControllerConstantBuilder.h"
#include "Tools/DataBuilder/HumanoidContent.h"

// Defined empty, so that the global operator new stays the C library's and the sanitizer tracks
// the objects.
void LinkGlobalNewDelete() {}

namespace
{
    using namespace motivo;
    using namespace motivo::statemachine;

    // Writes the selector byte first, in the layout that LLVMFuzzerTestOneInput takes apart. A
    // file that cannot be opened is skipped without a message.
    void WriteSeed(const std::string& path, uint8_t kind, const std::vector<UInt8>& bytes)
    {
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(&kind, 1, 1, f);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }

    // Writes to a volatile must be carried out, which keeps the compiler from dropping the reads
    // that feed it.
    volatile float gSink;

    // Must only see a block that ValidateAvatarDefinition accepted: indices are followed here
    // without a range check of their own.
    void WalkAvatar(const AvatarDefinition& avatar)
    {
        const Skeleton& skeleton = *avatar.m_AvatarSkeleton.Get();
        // Climbs from each node to its root, so it ends only if no parent chain forms a loop. With
        // parents -1, 0 and 1, node 2 visits 2, 1, 0 and stops.
        for (uint32_t i = 0; i < skeleton.m_Count; ++i)
            for (int32_t p = int32_t(i); p >= 0; p = skeleton.m_Node[uint32_t(p)].m_ParentId)
                gSink = avatar.m_DefaultPose->m_X[uint32_t(p)].t.x + float(skeleton.m_ID[uint32_t(p)]);
        if (!IsHuman(avatar))
            return;
        // The human skeleton by its bones, and the avatar nodes it writes.
        const HumanConstant& human = *avatar.m_Human.Get();
        const Skeleton& bones = *human.m_Skeleton.Get();
        // A negative index means that the skeleton lacks this bone; a negative m_AxesId likewise
        // means that the node has no axes.
        for (int b = 0; b < kHumanBoneCount; ++b)
            if (human.m_HumanBoneIndex[b] >= 0)
            {
                const SkeletonNode& node = bones.m_Node[uint32_t(human.m_HumanBoneIndex[b])];
                gSink = human.m_SkeletonPose->m_X[uint32_t(human.m_HumanBoneIndex[b])].t.y;
                if (node.m_AxesId >= 0)
                    gSink = bones.m_AxesArray[uint32_t(node.m_AxesId)].m_Length;
            }
        // The counter indexes both the map and the human pose, so the map may not be longer than
        // the pose. Entries are cast to unsigned, so a negative one would become a huge index.
        for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
            gSink = avatar.m_DefaultPose->m_X[uint32_t(avatar.m_HumanSkeletonIndexArray[i])].t.z + human.m_SkeletonPose->m_X[i].t.x;
    }

    // Like WalkAvatar, relies on the check having accepted the block. Destinations, children and
    // machine numbers are used as indices directly.
    void WalkController(const ControllerDefinition& controller)
    {
        const ValueArrayConstant& values = *controller.m_Values.Get();
        const ValueArray& defaults = *controller.m_DefaultValues.Get();
        // m_Index points into the array of the value's own type, so the type is tested before the
        // float array is read.
        for (uint32_t v = 0; v < values.m_Count; ++v)
            if (values.m_ValueArray[v].m_Type == kFloatType)
                gSink = defaults.m_FloatValues[values.m_ValueArray[v].m_Index];
        for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
        {
            const StateMachineConstant& machine = *controller.m_StateMachineArray[m].Get();
            for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
            {
                const StateConstant& state = *machine.m_StateConstantArray[s].Get();
                for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
                {
                    const TransitionConstant& transition = *state.m_TransitionConstantArray[t].Get();
                    // The destination is an index into the states of the same machine.
                    gSink = float(machine.m_StateConstantArray[transition.m_DestinationState]->m_NameID);
                    for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c)
                        gSink = transition.m_ConditionConstantArray[c]->m_EventThreshold;
                }
                for (uint32_t k = 0; k < state.m_BlendTreeConstantIndexCount; ++k)
                {
                    // The leaf list shares the index k with the tree list and is read even when
                    // the slot has no tree, which a negative number marks.
                    const int32_t tree = state.m_BlendTreeConstantIndexArray[k];
                    for (uint32_t l = 0; l < state.m_LeafInfoArray[k].m_Count; ++l)
                        gSink = float(state.m_LeafInfoArray[k].m_IDArray[l]);
                    if (tree < 0)
                        continue;
                    const BlendTreeConstant& constant = *state.m_BlendTreeConstantArray[uint32_t(tree)].Get();
                    for (uint32_t n = 0; n < constant.m_NodeCount; ++n)
                    {
                        const BlendTreeNodeConstant& node = *constant.m_NodeArray[n].Get();
                        // A node with any other clip ID is passed over; only nodes with this
                        // marker have their children read.
                        if (node.m_ClipID != 0xFFFFFFFFu)
                            continue;
                        // Children are read one level deep, without recursion. The loop over n
                        // reaches the deeper nodes, so the walk ends whatever the child links say.
                        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                            gSink = float(constant.m_NodeArray[node.m_ChildIndices[c]]->m_ClipID);
                    }
                }
            }
        }
        for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
        {
            const LayerDefinition& layer = *controller.m_LayerArray[j].Get();
            gSink = float(controller.m_StateMachineArray[layer.m_StateMachineIndex]->m_MotionSetCount);
            // The mask is optional: a null one means that this layer has no entries to read.
            if (const SkeletonMaskConstant* mask = layer.m_SkeletonMask.Get())
                for (uint32_t e = 0; e < mask->m_Count; ++e)
                    gSink = mask->m_Data[e].m_Weight + float(mask->m_Data[e].m_PathID);
        }
    }
}

// Runs once, before the first input. A seed is written only if its builder succeeds; the failure
// text is not reported.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("VIREO_ANIMATOR_SEEDS"))
    {
        std::vector<UInt8> block;
        std::map<UInt32, std::string> names;
        std::string failure;
        xform at = IdentityXForm();
        // Each node gives its path, its parent's position and its transform, with parents listed
        // before their children.
        if (BuildGenericAvatar({{"", -1, at}, {"Bone1", 0, at}, {"Bone1/Bone2", 1, at}}, 0, block, names, failure))
            WriteSeed(std::string(folder) + "/avatar", 0, block);
        AvatarDescription humanoid;
        AnimatorHumanoid(humanoid);
        if (BuildHumanAvatar(humanoid, block, names, failure))
            WriteSeed(std::string(folder) + "/humanoid", 0, block);
        ControllerDescription d;
        d.parameters = {{"Speed", kFloatType, 0.0f}, {"Jump", kBoolType, 0.0f}};
        d.defaultState = 0;
        ControllerState a = {"A", 1.0f, 1.0f, false, false, {}};
        // State A gets the seed's only transition, with a condition on Speed, so the walk over
        // transitions and conditions has something to read.
        a.transitions.push_back({1, 0.25f, 0.0f, false, {{kConditionGreater, "Speed", 0.5f, 0.0f}}});
        ControllerLayer base, upper;
        base.states = {a, {"B", 1.0f, 1.0f, true, false, {}}};
        upper.states = {{"B", 1.0f, 1.0f, true, false, {}}};
        // The base layer gets no mask, so the seed covers layers both with and without one.
        upper.skeletonMask = {{"", 1.0f}, {"Bone1", 0.0f}};
        d.layers = {base, upper};
        if (BuildControllerConstant(d, block, failure))
            WriteSeed(std::string(folder) + "/controller", 1, block);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte is the selector, so a one-byte input gives an empty block. The allocation
    // below is rounded up to a multiple of the alignment plus 16: 20 bytes take 48, and an empty
    // block still takes 16.
    const size_t bytes = size - 1;
    // The assets' copies are 16-aligned blocks of exactly the file's size.
    void* block = std::aligned_alloc(16, (bytes + 15) / 16 * 16 + 16);
    // Copying also gives the block its alignment, which data + 1 does not promise.
    std::memcpy(block, data + 1, bytes);
    const char* failure = nullptr;
    // Only the lowest bit counts: even values choose the avatar and odd ones the controller,
    // matching the 0 and 1 written in front of the seeds.
    if (data[0] & 1)
    {
        // The check gets the true byte count, not the rounded size of the allocation.
        if (ValidateControllerDefinition(block, bytes, failure))
            WalkController(*static_cast<const ControllerDefinition*>(block));
    }
    else if (ValidateAvatarDefinition(block, bytes, failure))
        WalkAvatar(*static_cast<const AvatarDefinition*>(block));
    std::free(block);
    return 0;
}
