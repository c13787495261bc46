#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    UInt32 ReadBigEndian32(const UInt8* bytes)
    {
        return (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | UInt32(bytes[3]);
    }

    UInt16 Swap16(UInt16 value) { return UInt16((value >> 8) | (value << 8)); }
    UInt32 Swap32(UInt32 value)
    {
        return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    }
    UInt64 Swap64(UInt64 value) { return (UInt64(Swap32(UInt32(value))) << 32) | Swap32(UInt32(value >> 32)); }

    // A metadata cursor that never reads past its block: a read that does not fit fails the
    // cursor and every later read, so the parse can check once per step.
    template<bool kSwap>
    class MetadataCursor
    {
    public:
        MetadataCursor(const UInt8* data, size_t size) : m_Data(data), m_Size(size), m_Position(0), m_Failed(false) {}

        bool Failed() const { return m_Failed; }
        size_t Remaining() const { return m_Failed ? 0 : m_Size - m_Position; }

        UInt16 ReadUInt16() { UInt16 v = 0; ReadRaw(&v, sizeof(v)); return kSwap ? Swap16(v) : v; }
        UInt32 ReadUInt32() { UInt32 v = 0; ReadRaw(&v, sizeof(v)); return kSwap ? Swap32(v) : v; }
        SInt32 ReadSInt32() { return SInt32(ReadUInt32()); }
        UInt64 ReadUInt64() { UInt64 v = 0; ReadRaw(&v, sizeof(v)); return kSwap ? Swap64(v) : v; }

        // The next length bytes, checked once for a record whose fields are then decoded
        // with the Load functions; null (and the cursor failed) when they do not fit.
        const UInt8* Take(size_t length)
        {
            if (m_Failed || length > m_Size - m_Position)
            {
                m_Failed = true;
                return nullptr;
            }
            const UInt8* taken = m_Data + m_Position;
            m_Position += length;
            return taken;
        }
        static UInt16 LoadUInt16(const UInt8* at) { UInt16 v; std::memcpy(&v, at, sizeof(v)); return kSwap ? Swap16(v) : v; }
        static UInt32 LoadUInt32(const UInt8* at) { UInt32 v; std::memcpy(&v, at, sizeof(v)); return kSwap ? Swap32(v) : v; }
        static UInt64 LoadUInt64(const UInt8* at) { UInt64 v; std::memcpy(&v, at, sizeof(v)); return kSwap ? Swap64(v) : v; }

        // A NUL-terminated string; one that runs to the block's end without its NUL fails.
        void ReadString(std::string* out)
        {
            if (m_Failed || m_Position == m_Size)
            {
                m_Failed = true;
                return;
            }
            const UInt8* start = m_Data + m_Position;
            const void* nul = std::memchr(start, 0, m_Size - m_Position);
            if (nul == nullptr)
            {
                m_Failed = true;
                return;
            }
            const size_t length = size_t(static_cast<const UInt8*>(nul) - start);
            if (out != nullptr)
                out->assign(reinterpret_cast<const char*>(start), length);
            m_Position += length + 1;
        }

    private:
        void ReadRaw(void* out, size_t length)
        {
            if (m_Failed || length > m_Size - m_Position)
            {
                m_Failed = true;
                return;
            }
            std::memcpy(out, m_Data + m_Position, length);
            m_Position += length;
        }

        const UInt8* m_Data;
        size_t m_Size;
        size_t m_Position;
        bool m_Failed;
    };

    struct LocalIDLess
    {
        bool operator()(const SerializedFile::ObjectInfo& info, SInt32 id) const { return info.localIdentifierInFile < id; }
    };

    // Class 1012 was folded into 1011 when the format settled; older tables still name it.
    const int kFoldedClassID = 1012;
    const int kFoldedIntoClassID = 1011;

    // The rows of an object table that lies whole in memory, in the order stored, into out
    // (reserved for them). False at the first row that is refused: a size of 2 GiB or more,
    // data past dataEnd, or a local ID not above the one before. The checks of a row are
    // combined into one branch; the rows before a refused one stay in out for the caller.
    // Out of line: the loop keeps its values in registers, which it cannot inside the whole
    // metadata parse.
    template<bool kSwap, size_t kIdentifierSize>
    __attribute__((noinline)) bool ParseObjectTable(const UInt8* entry, UInt32 count, UInt32 dataOffset, UInt32 dataEnd,
                          SerializedFile::ObjectTable& out)
    {
        typedef MetadataCursor<kSwap> Cursor;
        constexpr size_t kEntrySize = kIdentifierSize + 16;
        static_assert(kEntrySize == kObjectEntrySize || kEntrySize == kLongObjectEntrySize, "entry layout");
        // Below every 32-bit ID, so the first row needs no test of its own.
        SInt64 previous = SInt64(INT32_MIN) - 1;
        for (UInt32 i = 0; i < count; ++i, entry += kEntrySize)
        {
            SInt32 localID;
            if constexpr (kIdentifierSize == 8)
                localID = SInt32(UInt32(Cursor::LoadUInt64(entry)));
            else
                localID = SInt32(Cursor::LoadUInt32(entry));
            const UInt8* fields = entry + kIdentifierSize;
            // Positions are 64-bit, so an object anywhere in the 4 GiB the header can
            // describe is read where it lies.
            const UInt64 byteStart = UInt64(Cursor::LoadUInt32(fields)) + dataOffset;
            const UInt32 byteSize = Cursor::LoadUInt32(fields + 4);
            // Lookups are binary searches over the table as stored, so it must be strictly
            // ascending.
            const bool refused = (byteSize >= 0x80000000u) | (byteStart + byteSize > dataEnd) | (SInt64(localID) <= previous);
            if (refused)
                return false;
            previous = localID;
            const SInt32 typeID = SInt32(Cursor::LoadUInt32(fields + 8));
            const SInt16 classID = SInt16(Cursor::LoadUInt16(fields + 12));
            // Filled in place: a row put together on the stack and copied whole would be
            // read back before its field stores have settled.
            SerializedFile::ObjectInfo& info = out.emplace_back();
            info.localIdentifierInFile = localID;
            info.byteStart = UInt32(byteStart);
            info.byteSize = byteSize;
            info.typeID = typeID == kFoldedClassID ? kFoldedIntoClassID : typeID;
            info.classID = classID == kFoldedClassID ? SInt16(kFoldedIntoClassID) : classID;
            info.isDestroyed = Cursor::LoadUInt16(fields + 14);
        }
        return true;
    }

    bool VersionIsAccepted(const std::string& version)
    {
        const size_t lineFeed = version.find('\n');
        if (lineFeed != std::string::npos)
            return version.compare(lineFeed + 1, std::string::npos, "1") == 0;
        return version == kVireoReleaseVersionString;
    }
}

SerializedFile::SerializedFile()
    : m_BaseOffset(0),
      m_FileEndianess(kSerializedFileLittleEndian),
      m_IsMemoryBacked(false),
      m_IsExternalStream(false),
      m_Options(0),
      m_TargetPlatform(-2),
      m_Cacher(nullptr),
      m_ResourceImages{nullptr, nullptr, nullptr},
      m_FindHint(0)
{
}

SerializedFile::~SerializedFile()
{
    m_KeptBlock.Release();
    delete m_Cacher;
}

bool SerializedFile::InitializeRead(const std::string& path, ResourceImage* const resourceImages[kResourceImageCount],
                                    size_t cacheSize, int maxCachedBlocks, int options, size_t baseOffset)
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = resourceImages != nullptr ? resourceImages[i] : nullptr;
    return FinishInitializeRead(new FileCacherRead(path, cacheSize, maxCachedBlocks), options, baseOffset);
}

bool SerializedFile::InitializeMemoryBlocks(UInt8** blocks, size_t length, size_t baseOffset, int options)
{
    m_IsMemoryBacked = true;
    return FinishInitializeRead(new MemoryCacherReadBlocks(blocks, length, kMemoryBlockSize), options, baseOffset);
}

bool SerializedFile::FinishInitializeRead(CacheReaderBase* cacher, int options, size_t baseOffset)
{
    m_KeptBlock.Release();
    delete m_Cacher;
    m_Cacher = cacher;
    m_BaseOffset = baseOffset;
    m_Objects.clear();
    m_Externals.clear();
    m_Options = options | kSerializedFileData;
    m_FileEndianess = (options & kSwapEndianess) != 0 ? kSerializedFileBigEndian : kSerializedFileLittleEndian;

    const size_t cacherLength = m_Cacher->GetFileLength();
    if (baseOffset > cacherLength || cacherLength - baseOffset < kSerializedFileHeaderSize)
        return false;
    // The header gives sizes and positions in 32 bits: a longer file cannot be described.
    if (UInt64(cacherLength - baseOffset) > 0xFFFFFFFFull)
    {
        ErrorString(FormatString("The file '%s' is larger than the 4 GiB its format can address; it is not read.",
                                 m_Cacher->GetPathName().c_str()));
        return false;
    }

    UInt8 header[kSerializedFileHeaderSize];
    m_Cacher->DirectRead(header, baseOffset, kSerializedFileHeaderSize);
    const UInt32 metadataSize = ReadBigEndian32(header + kHeaderMetadataSizeOffset);
    const UInt32 fileSize = ReadBigEndian32(header + kHeaderFileSizeOffset);
    const UInt32 format = ReadBigEndian32(header + kHeaderVersionOffset);
    UInt32 dataOffset = ReadBigEndian32(header + kHeaderDataOffsetOffset);

    if (metadataSize == 0xFFFFFFFFu || format == kUnsupportedSerializedFileFormat || format > kCurrentSerializedFileFormat)
        return false;
    // Everything below lies inside [base, base + file size), which the cacher holds.
    if (UInt64(fileSize) > UInt64(cacherLength - baseOffset))
        return false;

    UInt8 endianess;
    size_t metadataStart;
    size_t metadataLength;
    UInt32 dataEnd;
    if (format >= kCurrentSerializedFileFormat)
    {
        // The metadata block itself must lie inside the file, not merely start there.
        if (dataOffset > fileSize || UInt64(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return false;
        endianess = header[kHeaderEndiannessOffset];
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return false;
        m_Cacher->DirectRead(&endianess, baseOffset + fileSize - metadataSize, 1);
        metadataStart = size_t(fileSize - metadataSize) + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    if (endianess > kSerializedFileBigEndian)
        return false;
    m_FileEndianess = endianess;

    // metadataLength is bounded by the file size, which the cacher was shown to hold. The
    // buffer is not cleared first: DirectRead writes every byte, zeros where the data ends.
    std::unique_ptr<UInt8[]> metadata(new UInt8[metadataLength]);
    if (metadataLength != 0)
        m_Cacher->DirectRead(metadata.get(), baseOffset + metadataStart, metadataLength);

    const bool parsed = m_FileEndianess == kSerializedFileBigEndian
                            ? ReadMetadata<true>(metadata.get(), metadataLength, format, dataOffset, dataEnd)
                            : ReadMetadata<false>(metadata.get(), metadataLength, format, dataOffset, dataEnd);
    if (!parsed)
    {
        ErrorString(FormatString("Failed to read file '%s' because it is corrupted.", m_Cacher->GetPathName().c_str()));
        m_Objects.clear();
        m_Externals.clear();
        return false;
    }
    return true;
}

template<bool kSwap>
bool SerializedFile::ReadMetadata(const UInt8* data, size_t size, UInt32 format, UInt32 dataOffset, UInt32 dataEnd)
{
    MetadataCursor<kSwap> cursor(data, size);

    std::string version;
    if (format >= 7)
        cursor.ReadString(&version);
    if (format >= 8)
    {
        m_TargetPlatform = cursor.ReadSInt32();
        if (cursor.Failed())
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target that is not compatible with this platform.\nPlease make sure to build asset bundles using the build target platform that it is used by.\nFile's Build target is: %d\n", m_TargetPlatform));
            return false;
        }
    }

    // Type trees are not read by this player. Their data would sit where the object table is
    // expected, so parsing on would read it as entries: the file is refused instead.
    const UInt32 typeTreeCount = cursor.ReadUInt32();
    if (cursor.Failed())
        return false;
    if (typeTreeCount != 0)
    {
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");
        return false;
    }

    bool longIdentifiers = false;
    if (format >= 7)
        longIdentifiers = cursor.ReadUInt32() != 0;

    const UInt32 objectCount = cursor.ReadUInt32();
    if (cursor.Failed())
        return false;
    const size_t entrySize = longIdentifiers ? kLongObjectEntrySize : kObjectEntrySize;
    // The table is only reserved once the block is known to hold every entry.
    if (objectCount > cursor.Remaining() / entrySize)
        return false;
    // The count check above put every entry inside the block: the table is taken whole.
    const UInt8* table = cursor.Take(size_t(objectCount) * entrySize);
    if (cursor.Failed())
        return false;
    m_Objects.reserve(objectCount);
    const bool parsed = longIdentifiers ? ParseObjectTable<kSwap, 8>(table, objectCount, dataOffset, dataEnd, m_Objects)
                                        : ParseObjectTable<kSwap, 4>(table, objectCount, dataOffset, dataEnd, m_Objects);
    if (!parsed)
        return false;

    if (!m_Objects.empty() && (m_Options & kDefaultResourceFileData) == 0 && !VersionIsAccepted(version))
    {
        ErrorString(std::string("Invalid serialized file version. File: \"") + m_Cacher->GetPathName() +
                    "\". Expected version: " + kVireoReleaseVersionString + ". Actual version: " + version + ".");
        return false;
    }

    const UInt32 externalCount = cursor.ReadUInt32();
    if (cursor.Failed())
        return false;
    // The smallest reference: its strings empty (one NUL each) and its fixed fields.
    const size_t minimumExternalSize = format >= 6 ? 1 + 16 + 4 + 1 : format >= 5 ? 16 + 4 + 1 : 1;
    if (externalCount > cursor.Remaining() / minimumExternalSize)
        return false;
    m_Externals.resize(externalCount);
    for (FileIdentifier& external : m_Externals)
    {
        if (format >= 6)
            cursor.ReadString(nullptr);
        if (format >= 5)
        {
            for (UInt32& word : external.guid.data)
                word = cursor.ReadUInt32();
            external.type = cursor.ReadSInt32();
        }
        cursor.ReadString(&external.pathName);
        if (cursor.Failed())
            return false;
    }

    if (format >= 5)
        cursor.ReadString(nullptr);
    return !cursor.Failed();
}

size_t SerializedFile::FindIndex(SInt32 localID) const
{
    const size_t hint = m_FindHint.load(std::memory_order_relaxed);
    size_t index;
    if (hint < m_Objects.size() && m_Objects[hint].localIdentifierInFile == localID)
        index = hint;
    else
    {
        ObjectTable::const_iterator i = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, LocalIDLess());
        if (i == m_Objects.end() || i->localIdentifierInFile != localID)
            return m_Objects.size();
        index = size_t(i - m_Objects.begin());
    }
    m_FindHint.store(index + 1, std::memory_order_relaxed);
    return index;
}

SerializedFile::ObjectTable::iterator SerializedFile::Find(SInt32 localID)
{
    return m_Objects.begin() + std::ptrdiff_t(FindIndex(localID));
}

SerializedFile::ObjectTable::const_iterator SerializedFile::Find(SInt32 localID) const
{
    return m_Objects.begin() + std::ptrdiff_t(FindIndex(localID));
}

void SerializedFile::ReadObject(SInt32 localID, int instanceID, ObjectCreationMode mode, bool isPersistent, Object** object)
{
    ObjectTable::const_iterator entry = Find(localID);
    if (entry == m_Objects.end() || entry->isDestroyed != 0 || object == nullptr)
        return;
    const ObjectInfo info = *entry;

    if (*object == nullptr)
    {
        *object = Object::CreateObjectOfClass(info.classID, instanceID, kMemBaseObject, mode);
        if (*object == nullptr)
        {
            ErrorString(FormatString("Could not produce class with ID %d", int(info.classID)));
            return;
        }
    }
    Object& target = **object;
    target.SetIsPersistent(isPersistent);

    if (m_FileEndianess == kSerializedFileLittleEndian && m_Cacher != nullptr)
    {
        int options = m_Options | kReadWriteFromSerializedFile;
        if (mode == kCreateObjectFromNonMainThread)
            options |= kLoadingThreadRead;
        BinaryReadTransfer transfer(options);
        BlockCachedReader& reader = transfer.GetCachedReader();
        const size_t start = m_BaseOffset + info.byteStart;
        reader.InitRead(*m_Cacher, start, info.byteSize, &m_KeptBlock);
        reader.SetResourceImages(m_ResourceImages);
        target.TransferRead(transfer);
        const size_t bytesRead = reader.End(&m_KeptBlock) - start;
        if (bytesRead != info.byteSize)
        {
            if (info.classID == ClassID_MonoBehaviour)
                ErrorString(FormatString("A script behaviour has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\nDid you #ifdef VIREO_EDITOR a section of your serialized properties in any of your scripts?",
                                         int(bytesRead), int(info.byteSize)));
            else
                ErrorString(FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                                         Object::ClassIDToString(info.classID).c_str(), int(bytesRead), int(info.byteSize)));
        }
    }

    if ((m_Options & kDefaultResourceFileData) != 0)
        target.SetHideFlags(target.GetHideFlags() | (Object::kHideFlagsMask >> Object::kHideFlagsShift));
}

bool SerializedFile::IsAvailable(SInt32 localID) const
{
    ObjectTable::const_iterator entry = Find(localID);
    return entry != m_Objects.end() && entry->isDestroyed == 0;
}

int SerializedFile::GetClassID(SInt32 localID) const
{
    ObjectTable::const_iterator entry = Find(localID);
    return entry != m_Objects.end() ? entry->classID : -1;
}

void SerializedFile::GetAllFileIDs(std::vector<SInt32>& out) const
{
    out.reserve(out.size() + m_Objects.size());
    // Files hold long runs of one class: its record is looked at once per run.
    int runClassID = 0;
    bool runProduced = false;
    bool inRun = false;
    for (const ObjectInfo& info : m_Objects)
    {
        if (info.isDestroyed != 0)
            continue;
        if (!inRun || info.classID != runClassID)
        {
            const ClassRecord* record = Object::GetClassRecord(info.classID);
            runClassID = info.classID;
            runProduced = record != nullptr && record->factory != nullptr;
            inRun = true;
        }
        if (runProduced)
            out.push_back(info.localIdentifierInFile);
    }
}

SInt32 SerializedFile::GetHighestID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifierInFile;
}

void SerializedFile::MarkDestroyed(SInt32 localID)
{
    ObjectTable::iterator i = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, LocalIDLess());
    if (i != m_Objects.end() && i->localIdentifierInFile == localID)
    {
        i->isDestroyed = 1;
        return;
    }
    ObjectInfo info = {localID, 0, 0, 0, 0, 1};
    m_Objects.insert(i, info);
}

void SerializedFile::AddExternalReference(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
}
