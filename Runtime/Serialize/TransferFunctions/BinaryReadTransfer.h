#pragma once

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

namespace BinaryReadDetail
{
    template<class T, class A>
    void Resize(std::vector<T, A>& data, size_t size) { data.resize(size); }
    inline void Resize(std::string& data, size_t size) { data.resize(size); }
    template<class T, size_t A>
    void Resize(dynamic_array<T, A>& data, size_t size) { data.resize_initialized(size); }

    // An empty vector of bytes, or an empty string, is made at its size straight from the
    // locked block, with no zeroing first. False, with nothing read, for any other container
    // or when the block does not hold all the bytes.
    template<class Container>
    bool AssignFromBlock(Container&, BlockCachedReader&, size_t) { return false; }
    template<class T, class A>
    bool AssignFromBlock(std::vector<T, A>& data, BlockCachedReader& reader, size_t count)
    {
        if constexpr (sizeof(T) == 1 && std::is_trivially_copyable<T>::value && !std::is_same<T, bool>::value)
        {
            if (!data.empty())
                return false;
            const T* first = reinterpret_cast<const T*>(reader.TakeInBlock(count));
            if (first == nullptr)
                return false;
            data.assign(first, first + count);
            return true;
        }
        return false;
    }
    inline bool AssignFromBlock(std::string& data, BlockCachedReader& reader, size_t count)
    {
        if (!data.empty())
            return false;
        const char* first = reinterpret_cast<const char*>(reader.TakeInBlock(count));
        if (first == nullptr)
            return false;
        data.assign(first, count);
        return true;
    }

    // The fewest stream bytes one element can take: a count check against it bounds what a
    // count alone can make the reader allocate.
    template<class T>
    struct MinimumBytes { static constexpr size_t value = SerializeTraits<T>::IsBasicType() ? sizeof(T) : 1; };
    template<>
    struct MinimumBytes<std::string> { static constexpr size_t value = 4; };
    template<class T, class A>
    struct MinimumBytes<std::vector<T, A>> { static constexpr size_t value = 4; };
    template<class T, size_t A>
    struct MinimumBytes<dynamic_array<T, A>> { static constexpr size_t value = 4; };
    template<class K, class V, class C, class A>
    struct MinimumBytes<std::map<K, V, C, A>> { static constexpr size_t value = 4; };
    template<class T, class C, class A>
    struct MinimumBytes<std::set<T, C, A>> { static constexpr size_t value = 4; };
    template<class F, class S>
    struct MinimumBytes<std::pair<F, S>> { static constexpr size_t value = MinimumBytes<F>::value + MinimumBytes<S>::value; };
}

// Fills an object's fields from a block-cached reader, in the layout BinaryWriteTransfer
// produces. Data that is not there reads as zeros and is reported once by the reader; a
// count that cannot fit in the rest of the range reads as an empty array.
class BinaryReadTransfer : public TransferBase
{
public:
    // Inline: a file load makes one per object.
    explicit BinaryReadTransfer(int options = 0)
        : TransferBase(options), m_UserData(nullptr), m_PendingResourceOffset(0), m_HasPendingResource(false)
    {
    }

    static constexpr bool IsReading() { return true; }

    BlockCachedReader& GetCachedReader() { return m_Cache; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // Process-wide; null restores the identity mapping (the path ID is the instance ID).
    static void SetLocalIdentifierToInstanceIDHook(LocalIdentifierToInstanceIDHook hook);

    template<class T>
    void Transfer(T& data, const char* /*name*/, int /*metaFlags*/ = 0)
    {
        // Field by field where the block ends, so a value cut by the range end reads as before.
        if constexpr (IsPlainBlockType<T>())
        {
            if (m_Cache.ReadValueInBlock(data))
                return;
        }
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* /*name*/, const char* /*typeName*/, int /*metaFlags*/ = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.ReadValue(data); }
    // Any non-zero byte is true: a stored byte is never loaded as an invalid bool.
    void TransferBasicData(bool& data) { data = Read1() != 0; }

    UInt8 Read1() { UInt8 value; m_Cache.ReadValue(value); return value; }
    UInt16 ReadUInt16() { UInt16 value; m_Cache.ReadValue(value); return value; }
    UInt32 Read4() { UInt32 value; m_Cache.ReadValue(value); return value; }
    void ReadBytes(void* destination, size_t length) { m_Cache.Read(destination, length); }
    void Align() { m_Cache.Align4(); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int /*metaFlags*/ = 0)
    {
        typedef typename Container::value_type Element;
        const SInt32 count = SInt32(Read4());
        if constexpr (SerializeTraits<Element>::IsBasicType())
        {
            if (m_Cache.GetActiveResourceImage() != nullptr)
            {
                const UInt32 offset = Read4();
                ReadFromResourceImage(data, count, offset);
                return;
            }
            if (!CheckCount(count, sizeof(Element)))
            {
                BinaryReadDetail::Resize(data, 0);
                return;
            }
            if (count != 0 && BinaryReadDetail::AssignFromBlock(data, m_Cache, size_t(count)))
                return;
            if (!ResizeForRead(data, size_t(count)))
            {
                BinaryReadDetail::Resize(data, 0);
                return;
            }
            if (count != 0)
                ReadBytes(&data[0], size_t(count) * sizeof(Element));
        }
        else
        {
            if (!CheckCount(count, BinaryReadDetail::MinimumBytes<Element>::value))
            {
                BinaryReadDetail::Resize(data, 0);
                return;
            }
            // Grown as elements are actually read, so that storage follows the data the
            // stream holds rather than the count it claims.
            const size_t total = size_t(count);
            if (total == 0)
            {
                // What was in the container before is not part of what was stored.
                BinaryReadDetail::Resize(data, 0);
                return;
            }
            size_t done = 0;
            while (done < total)
            {
                const size_t next = done * 2 > 64 ? std::min(total, done * 2) : std::min<size_t>(total, 64);
                if (!ResizeForRead(data, next))
                {
                    BinaryReadDetail::Resize(data, 0);
                    return;
                }
                if constexpr (IsObjectReferenceType<Element>())
                {
                    if (!NeedsInstanceIDRemapping())
                    {
                        // What TransferPPtr reads in the block, without a visit per element.
                        m_Cache.ReadEach<LocalIdentifier>(
                            data.begin() + done, data.begin() + next,
                            [](Element& element, const LocalIdentifier& stored) { element.SetInstanceID(stored.fileID); },
                            [this](Element& element) { Transfer(element, "data"); });
                        done = next;
                    }
                }
                for (; done < next; ++done)
                    Transfer(data[done], "data");
                if (m_Cache.IsOutOfBounds())
                {
                    BinaryReadDetail::Resize(data, 0);
                    return;
                }
            }
        }
    }

    template<class Map>
    void TransferSTLStyleMap(Map& data, int /*metaFlags*/ = 0)
    {
        const SInt32 count = SInt32(Read4());
        data.clear();
        if (!CheckCount(count, 1))
            return;
        for (SInt32 i = 0; i < count; ++i)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> element;
            Transfer(element.first, "first");
            Transfer(element.second, "second");
            data.insert(std::move(element));
        }
    }

    template<class Set>
    void TransferSTLStyleSet(Set& data, int /*metaFlags*/ = 0)
    {
        const SInt32 count = SInt32(Read4());
        data.clear();
        if (!CheckCount(count, 1))
            return;
        for (SInt32 i = 0; i < count; ++i)
        {
            typename Set::key_type element = typename Set::key_type();
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }

    // Reads the byte count (and, with an active resource image, the offset of the bytes in
    // it); a count that cannot be in the stream reads as 0.
    void TransferTypeless(unsigned* byteSize, const char* name, int metaFlags = 0);
    // Nothing for 0 bytes; otherwise the bytes into data, or skipped when data is null,
    // then padding to 4.
    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0);

    // The stored file ID and path ID in one read; the mapping to an instance ID only for
    // serialized files.
    void TransferPPtr(SInt32& instanceID, int /*metaFlags*/ = 0)
    {
        LocalIdentifier stored;
        if (!m_Cache.ReadValueInBlock(stored))
        {
            stored.fileID = SInt32(Read4());
            stored.pathID = SInt32(Read4());
        }
        if (!NeedsInstanceIDRemapping())
            instanceID = stored.fileID;
        else
            instanceID = StoredIdentifierToInstanceID(stored.fileID, stored.pathID);
    }

private:
    // Storage that could not grow fails the read: nothing is written past what exists.
    template<class Container>
    bool ResizeForRead(Container& data, size_t size)
    {
        BinaryReadDetail::Resize(data, size);
        if (data.size() == size)
            return true;
        m_Cache.FailRead("an array could not be allocated");
        return false;
    }

    static SInt32 StoredIdentifierToInstanceID(SInt32 fileID, SInt32 pathID);
    // False, after the reader reported it, when count elements of at least elementBytes
    // each cannot lie in the rest of the range. A negative count is read as the huge
    // unsigned number it would be taken for.
    bool CheckCount(SInt32 count, size_t elementBytes)
    {
        return !m_Cache.IsOutOfBounds() && m_Cache.CheckBounds(m_Cache.GetPosition(), size_t(UInt32(count)) * elementBytes);
    }

    template<class Container>
    void ReadFromResourceImage(Container& data, SInt32 count, UInt32 offset)
    {
        typedef typename Container::value_type Element;
        const size_t bytes = size_t(UInt32(count)) * sizeof(Element);
        const UInt8* source = count > 0 ? m_Cache.ResolveResourceImage(offset, bytes) : nullptr;
        m_Cache.ClearActiveResourceImage();
        if (source == nullptr)
        {
            BinaryReadDetail::Resize(data, 0);
            return;
        }
        if (!ResizeForRead(data, size_t(count)))
        {
            BinaryReadDetail::Resize(data, 0);
            return;
        }
        std::memcpy(&data[0], source, bytes);
    }

    BlockCachedReader m_Cache;
    void* m_UserData;
    UInt32 m_PendingResourceOffset;
    bool m_HasPendingResource;
};
