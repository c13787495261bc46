/*
 * Keeps tag names in a case-insensitive map behind a function-local static, which is built on
 * first use.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <map>

#include "Runtime/Utilities/Word.h"

namespace
{
struct TagNameLess
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a, b) < 0; }
};
typedef std::map<std::string, int, TagNameLess> TagTable;

TagTable& GetTable()
{
    static TagTable table;
    return table;
}
}  // namespace

int GetTagID(const std::string& name)
{
    TagTable& table = GetTable();
    auto found = table.find(name);
    if (found != table.end())
        return found->second;
    // The table size is the next free ID because entries are never removed singly. Clearing
    // restarts at 0, so IDs kept from before may then name other tags.
    const int id = int(table.size());
    table.emplace(name, id);
    return id;
}

std::string GetTagName(int id)
{
    for (const auto& entry : GetTable())
        if (entry.second == id)
            return entry.first;
    return "<unknown tag>";
}

void ClearTagTable()
{
    GetTable().clear();
}
