#pragma once

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// How one value type is transferred: its type name in type trees, whether the remap pass
// must visit it, whether it is a plain leaf whose bytes are stored as they lie in memory,
// and the visit itself. A class type gives these through DECLARE_SERIALIZE (or by hand);
// a type that cannot carry a Transfer member specializes SerializeTraits.

namespace SerializeTraitsDetail
{
    template<class T, class = void>
    struct DeclaresMightContainPPtr : std::false_type {};
    template<class T>
    struct DeclaresMightContainPPtr<T, std::void_t<decltype(T::MightContainPPtr())>> : std::true_type {};

    template<class T>
    constexpr bool ClassMightContainPPtr()
    {
        if constexpr (DeclaresMightContainPPtr<T>::value)
            return T::MightContainPPtr();
        else
            return true;
    }

    template<class T, class = void>
    struct DeclaresObjectReference : std::false_type {};
    template<class T>
    struct DeclaresObjectReference<T, std::void_t<decltype(T::IsObjectReference())>> : std::bool_constant<T::IsObjectReference()> {};

    template<class T, class = void>
    struct DeclaresPlainBlock : std::false_type {};
    template<class T>
    struct DeclaresPlainBlock<T, std::void_t<decltype(T::IsPlainBlock())>> : std::bool_constant<T::IsPlainBlock()> {};
}

template<class T>
struct SerializeTraits
{
    typedef T value_type;
    static const char* GetTypeString(const void* = nullptr) { return T::GetTypeString(); }
    static constexpr bool MightContainPPtr() { return SerializeTraitsDetail::ClassMightContainPPtr<T>(); }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// A class whose stream bytes are its bytes in memory, in one piece (it declares a constexpr
// IsPlainBlock): the binary transfers copy it whole instead of field by field.
template<class T>
constexpr bool IsPlainBlockType()
{
    return SerializeTraitsDetail::DeclaresPlainBlock<T>::value;
}

// An object reference (it declares a constexpr IsObjectReference): an instance ID read with
// GetInstanceID and set with SetInstanceID, whose Transfer is exactly one TransferPPtr of it.
// The binary transfers handle arrays of them in runs instead of one visit per element.
template<class T>
constexpr bool IsObjectReferenceType()
{
    return SerializeTraitsDetail::DeclaresObjectReference<T>::value;
}

// A leaf: its bytes in memory are its bytes in the stream.
template<class T>
struct SerializeTraitsBasic
{
    typedef T value_type;
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsBasicType() { return true; }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }
};

// int and SInt32 (unsigned int and UInt32) are one type on this platform; the names "int"
// and "unsigned int" are given through TransferWithTypeString.
#define VIREO_BASIC_SERIALIZE_TRAITS(TYPE, NAME) \
    template<> struct SerializeTraits<TYPE> : SerializeTraitsBasic<TYPE> \
    { \
        static const char* GetTypeString(const void* = nullptr) { return NAME; } \
    };

VIREO_BASIC_SERIALIZE_TRAITS(bool, "bool")
VIREO_BASIC_SERIALIZE_TRAITS(char, "char")
VIREO_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
VIREO_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
VIREO_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
VIREO_BASIC_SERIALIZE_TRAITS(SInt32, "SInt32")
VIREO_BASIC_SERIALIZE_TRAITS(UInt32, "UInt32")
VIREO_BASIC_SERIALIZE_TRAITS(float, "float")
VIREO_BASIC_SERIALIZE_TRAITS(UInt64, "UInt64")

#undef VIREO_BASIC_SERIALIZE_TRAITS

// Characters then padding to 4; the character array is hidden.
template<>
struct SerializeTraits<std::string>
{
    typedef std::string value_type;
    static const char* GetTypeString(const void* = nullptr) { return "string"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kHiddenFieldMask);
        transfer.Align();
    }
};

template<class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    static_assert(!std::is_same<T, bool>::value, "std::vector<bool> has no element storage to transfer");
    typedef std::vector<T, Allocator> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "vector"; }
    static constexpr bool MightContainPPtr() { return SerializeTraits<T>::MightContainPPtr(); }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template<class T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>>
{
    typedef dynamic_array<T, Align> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "vector"; }
    static constexpr bool MightContainPPtr() { return SerializeTraits<T>::MightContainPPtr(); }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template<class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    typedef std::pair<First, Second> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "pair"; }
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<First>::MightContainPPtr() || SerializeTraits<Second>::MightContainPPtr();
    }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    typedef std::map<Key, Value, Compare, Allocator> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "map"; }
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<Key>::MightContainPPtr() || SerializeTraits<Value>::MightContainPPtr();
    }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

template<class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>>
{
    typedef std::set<T, Compare, Allocator> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "set"; }
    static constexpr bool MightContainPPtr() { return SerializeTraits<T>::MightContainPPtr(); }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleSet(data); }
};
