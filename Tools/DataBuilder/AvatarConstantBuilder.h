#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Motivo/Human.h"
#include "Runtime/Utilities/dynamic_array.h"

// Lays out an avatar's skeleton and human description as one relocatable block through the
// blob writer: the human description first, then its skeleton (nodes parents first, node
// identifiers the CRC-32 of each node's path, bone axes), its reference pose and its hands.
struct AvatarNode
{
    std::string path;       // "Hips/Spine/Chest", "" for the root
    int32_t parent;         // -1 for the root; always below the node's own index
    int32_t axes;           // index into the bone axes, -1 for none
    motivo::xform pose;     // the node's local transform in the default pose
};

struct AvatarDescription
{
    std::vector<AvatarNode> nodes;
    std::vector<motivo::BoneAxes> axes;
    // The template of the human description: bone table, masses, scale, twists, stretches,
    // hand flags and the reference rotation; the pointers are filled by the builder.
    motivo::HumanConstant human;
    motivo::Hand leftHand;
    motivo::Hand rightHand;
};

// False, with the reason, when the nodes are not stored parents first or an index is out of
// range; the block is then left empty.
bool BuildAvatarConstant(const AvatarDescription& description, dynamic_array<uint8_t>& block, std::string& failure);
