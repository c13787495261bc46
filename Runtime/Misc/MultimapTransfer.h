/*
 * Lets the serializer handle a std::multimap by giving it the type name of a map and passing it to
 * the map transfer.
 */
#pragma once

#include <map>
#include "Runtime/Serialize/SerializeTraits.h"

// A multimap is stored as a map is: a count, then each pair.
template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator> >
{
    typedef std::multimap<Key, Value, Compare, Allocator> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "map"; }
    // One side is enough: a multimap from strings to object references counts as holding
    // references.
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<Key>::MightContainPPtr() || SerializeTraits<Value>::MightContainPPtr();
    }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

