#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

// Which stored type names may stand for which current ones, and which old field names a
// class's current fields replace. Names are pointers to constant text; nothing is copied.
// The binary read transfer follows each class's current field list, so nothing in the engine
// looks these tables up; they describe what a reader with type trees would accept.

struct CompareConstCharPtr
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct CompareConstCharPtrPair
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        if (first != 0)
            return first < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

struct TranslationNameRegistry
{
    typedef std::multimap<const char*, const char*, CompareConstCharPtr> TypeNameConversions;
    // (type name, current field name) -> accepted old field names.
    typedef std::map<std::pair<const char*, const char*>, std::set<const char*, CompareConstCharPtr>,
                     CompareConstCharPtrPair> FieldRenames;

    TypeNameConversions typeNameConversions;
    FieldRenames fieldRenames;
};

// Always adds the pair, duplicates included.
void AllowTypeNameConversion(const char* storedTypeName, const char* currentTypeName);
// A repeated old name is stored once.
void RegisterFieldRename(const char* typeName, const char* oldFieldName, const char* currentFieldName);
// Empties both tables; the persistent manager calls it when it is destroyed.
void ClearNameConversions();
// The conversions the persistent manager registers when it is created.
void RegisterDefaultTypeNameConversions();

// Null outside the registry's runtime initialisation and clean-up.
const TranslationNameRegistry* GetTranslationNameRegistry();
