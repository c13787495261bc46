/*
 * Suggests the intended field when a project file names one that does not exist. ListFieldPaths
 * turns a type tree into dotted paths through the recursive Collect, and NearestName ranks such
 * paths against the written name with EditDistance, once over whole paths and once over last
 * names. The functions share no state, so they may be called in any order.
 */
#include "Tools/DataBuilder/Project/NearestName.h"

#include <algorithm>
#include "Runtime/Serialize/TypeTree.h"

size_t EditDistance(const std::string& a, const std::string& b)
{
    // One row of the distance table is kept and overwritten in place: before pass i, row[j] is the
    // distance from the first i-1 bytes of a to the first j bytes of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal. For "ab" against "b" the row goes from {0, 1} to {1, 1} to {2, 1},
            // so the answer is 1.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

namespace
{
    std::string LastName(const std::string& path)
    {
        const size_t dot = path.find_last_of('.');
        return dot == std::string::npos ? path : path.substr(dot + 1);
    }
}

// For "startLifetime" the candidate "InitialModule.startLifetime" is 14 edits away as a whole path
// but costs only 0 + 1 by last name, so it scores 1. The strict comparison below keeps the earlier
// of two equal candidates.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates)
{
    std::string best;
    size_t bestDistance = std::string::npos;
    const std::string last = LastName(name);
    for (const std::string& candidate : candidates)
    {
        // The move to another depth costs one step more than the typing it saves.
        const size_t distance = std::min(EditDistance(name, candidate), EditDistance(last, LastName(candidate)) + 1);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

namespace
{
    bool IsReference(const TypeTree& node)
    {
        return node.m_Type.compare(0, 5, "PPtr<") == 0;
    }

    // Parents are listed before their children. The walk stops at object references, whose inner
    // nodes are not fields a project file can name.
    void Collect(const TypeTree& node, const std::string& prefix, std::vector<std::string>& out)
    {
        for (const TypeTree& child : node.m_Children)
        {
            const std::string path = prefix.empty() ? child.m_Name : prefix + "." + child.m_Name;
            out.push_back(path);
            const TypeTree* inner = &child;
            // A field that is a list (a vector, a string, a map) is written as the list itself.
            if (inner->m_Children.size() == 1 && inner->m_Children.front().m_IsArray)
                inner = &inner->m_Children.front();
            if (inner->m_IsArray)
            {
                // An array node holds its count and then its element; with another shape no
                // element fields are listed.
                const TypeTree* element = inner->m_Children.size() == 2 ? &inner->m_Children.back() : nullptr;
                // A map keyed by name holds its values under their names.
                if (element != nullptr && element->m_Children.size() == 2 && element->m_Children.front().m_Name == "first")
                    element = &element->m_Children.back();
                if (element != nullptr && !IsReference(*element))
                    Collect(*element, path + "[]", out);
            }
            else if (!IsReference(*inner))
                Collect(*inner, path, out);
        }
    }
}

std::vector<std::string> ListFieldPaths(const TypeTree& root)
{
    std::vector<std::string> paths;
    Collect(root, std::string(), paths);
    return paths;
}
