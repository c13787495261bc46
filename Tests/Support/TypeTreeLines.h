/*
 * Turns an object's serialized layout into text that can be compared line by line: the object
 * describes itself into a tree, which is then walked depth first.
 */
#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Word.h"

// An object's type tree as text, one line a node: "name type size 0xflags [vN]", indented two
// spaces a level.
inline void AppendTypeTreeLines(const TypeTree& node, int depth, std::vector<std::string>& out)
{
    std::string line = std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type + " " +
                       std::to_string(node.m_ByteSize) + FormatString(" 0x%x", unsigned(node.m_MetaFlag));
    // Version 1 is left out, so a line without a suffix means version 1.
    if (node.m_Version != 1)
        line += " v" + std::to_string(node.m_Version);
    // The parent goes in before its children, so the indentation reads as nesting.
    out.push_back(line);
    for (const TypeTree& child : node.m_Children)
        AppendTypeTreeLines(child, depth + 1, out);
}

inline std::vector<std::string> TypeTreeLines(Object& object)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    // A class without a record passes a size of 0.
    TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    std::vector<std::string> out;
    AppendTypeTreeLines(tree, 0, out);
    return out;
}
