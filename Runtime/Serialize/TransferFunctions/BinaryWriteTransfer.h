#pragma once

#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// Appends an object's fields to a block-cached writer in the platform's byte order:
// leaves as they lie in memory, arrays as an SInt32 count and the elements, strings and
// typeless blobs padded to 4 after their data.
class BinaryWriteTransfer : public TransferBase
{
public:
    explicit BinaryWriteTransfer(int options = 0);

    static constexpr bool IsWriting() { return true; }

    BlockCachedWriter& GetCachedWriter() { return m_Cache; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // Process-wide; null restores the identity mapping (file ID 0, path ID = instance ID).
    static void SetInstanceIDToLocalIdentifierHook(InstanceIDToLocalIdentifierHook hook);
    static InstanceIDToLocalIdentifierHook GetInstanceIDToLocalIdentifierHook();

    template<class T>
    void Transfer(T& data, const char* /*name*/, int /*metaFlags*/ = 0)
    {
        if constexpr (IsPlainBlockType<T>())
            m_Cache.WriteValue(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* /*name*/, const char* /*typeName*/, int /*metaFlags*/ = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.WriteValue(data); }

    void Write1(UInt8 value) { m_Cache.WriteValue(value); }
    void WriteUInt16(UInt16 value) { m_Cache.WriteValue(value); }
    void Write4(UInt32 value) { m_Cache.WriteValue(value); }
    void Align() { m_Cache.Align4(); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int /*metaFlags*/ = 0)
    {
        typedef typename Container::value_type Element;
        const SInt32 size = SInt32(data.size());
        m_Cache.WriteValue(size);
        if constexpr (SerializeTraits<Element>::IsBasicType())
        {
            if (size != 0)
                m_Cache.Write(data.data(), size_t(size) * sizeof(Element));
        }
        else if constexpr (IsObjectReferenceType<Element>())
        {
            if (size != 0)
                WriteReferences(data);
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
    }

    template<class Map>
    void TransferSTLStyleMap(Map& data, int /*metaFlags*/ = 0)
    {
        const SInt32 size = SInt32(data.size());
        m_Cache.WriteValue(size);
        // Writing does not change the keys, so they are visited in place.
        for (auto& entry : data)
        {
            Transfer(const_cast<typename Map::key_type&>(entry.first), "first");
            Transfer(entry.second, "second");
        }
    }

    template<class Set>
    void TransferSTLStyleSet(Set& data, int /*metaFlags*/ = 0)
    {
        const SInt32 size = SInt32(data.size());
        m_Cache.WriteValue(size);
        for (const auto& entry : data)
            Transfer(const_cast<typename Set::key_type&>(entry), "data");
    }

    void TransferTypeless(unsigned* byteSize, const char* name, int metaFlags = 0);
    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0);

    // m_FileID then m_PathID: (instance ID, 0), or with kReadWriteFromSerializedFile the
    // pair the hook gives.
    // Outside serialized files the instance ID itself is stored, in the file ID; both IDs in
    // one write.
    void TransferPPtr(SInt32& instanceID, int /*metaFlags*/ = 0)
    {
        if (!NeedsInstanceIDRemapping())
            m_Cache.WriteValue(PackIdentifiers(instanceID, 0));
        else
            WriteStoredIdentifier(instanceID);
    }

private:
    // The elements of a non-empty array of references. Out of line: the class transfer
    // that holds the array keeps no loop and no registers for one, and most arrays of
    // children are empty.
    template<class Container>
    __attribute__((noinline)) void WriteReferences(Container& data)
    {
        typedef typename Container::value_type Element;
        if (NeedsInstanceIDRemapping())
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        else
            m_Cache.WriteEach(data.begin(), data.end(), [](const Element& element) { return PackIdentifiers(element.GetInstanceID(), 0); });
    }

    // The pair as one 64-bit word with the file ID at the lower address, made in a register:
    // a 64-bit load of two fresh 32-bit stores to an array stalls on every reference.
    static UInt64 PackIdentifiers(SInt32 fileID, SInt32 pathID)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ || __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__, "byte order");
        const UInt64 first = UInt32(fileID);
        const UInt64 second = UInt32(pathID);
        return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? first | (second << 32) : (first << 32) | second;
    }

    // The pair the hook gives, written; out of line, so that the plain reference's write
    // keeps its registers.
    void WriteStoredIdentifier(SInt32 instanceID);
    BlockCachedWriter m_Cache;
    int m_Reserved;
    int m_TargetPlatform;
    void* m_UserData;
};
