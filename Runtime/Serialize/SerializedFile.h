#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Utilities/VireoGUID.h"

class CacheReaderBase;

// One file another serialized file refers to; its position in the file's list (plus 1) is the
// local file ID that the file's object references use for it.
struct FileIdentifier
{
    std::string pathName;
    SInt32 type;
    VireoGUID guid;

    FileIdentifier() : type(0) {}
    FileIdentifier(const std::string& path, SInt32 typeValue, const VireoGUID& guidValue)
        : pathName(path), type(typeValue), guid(guidValue) {}
};

// One opened serialized file: validates header and metadata over a block cacher and reads
// single objects on request. Reading only; the data builder writes these files.
class SerializedFile
{
public:
    // One row of the object table. byteStart already includes the data offset.
    struct ObjectInfo
    {
        SInt32 localIdentifierInFile;
        UInt32 byteStart;
        UInt32 byteSize;
        SInt32 typeID;
        SInt16 classID;
        UInt16 isDestroyed;
    };
    typedef std::vector<ObjectInfo> ObjectTable;

    SerializedFile();
    ~SerializedFile();

    // Opens the file through a FileCacherRead. resourceImages may be null or hold null
    // entries; the images stay owned by the caller and must outlive the file.
    bool InitializeRead(const std::string& path, ResourceImage* const resourceImages[kResourceImageCount],
                        size_t cacheSize, int maxCachedBlocks, int options, size_t baseOffset = 0);
    // Opens caller-owned memory blocks of kMemoryBlockSize bytes each; the file is then
    // memory-backed. The blocks must outlive the file.
    bool InitializeMemoryBlocks(UInt8** blocks, size_t length, size_t baseOffset, int options);

    static constexpr size_t kMemoryBlockSize = 102400;

    // Creates the object when *object is null (of the entry's class, with instanceID, through
    // the class registry with mode) and reads its data. Missing or destroyed entries leave
    // *object untouched. mode kCreateObjectFromNonMainThread marks a loading-thread read.
    void ReadObject(SInt32 localID, int instanceID, ObjectCreationMode mode, bool isPersistent, Object** object);

    // An entry exists and is not destroyed.
    bool IsAvailable(SInt32 localID) const;
    // The entry's class ID; -1 when there is no entry (callers check IsAvailable first).
    int GetClassID(SInt32 localID) const;
    // Local IDs of entries that are not destroyed and whose class has a factory, in table order.
    void GetAllFileIDs(std::vector<SInt32>& out) const;
    // The last entry's local ID; 0 for an empty table.
    SInt32 GetHighestID() const;
    // Sets the destroyed flag, inserting a destroyed entry when there is none.
    void MarkDestroyed(SInt32 localID);

    void AddExternalReference(const FileIdentifier& identifier);
    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }

    const ObjectTable& GetObjects() const { return m_Objects; }
    size_t GetBaseOffset() const { return m_BaseOffset; }
    int GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsBigEndian() const { return m_FileEndianess == kSerializedFileBigEndian; }
    bool IsMemoryBacked() const { return m_IsMemoryBacked; }
    bool IsExternalStream() const { return m_IsExternalStream; }
    void SetIsExternalStream(bool external) { m_IsExternalStream = external; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }

private:
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Takes ownership of the cacher; reads and validates header and metadata.
    bool FinishInitializeRead(CacheReaderBase* cacher, int options, size_t baseOffset);
    template<bool kSwap>
    bool ReadMetadata(const UInt8* data, size_t size, UInt32 format, UInt32 dataOffset, UInt32 dataEnd);

    ObjectTable::iterator Find(SInt32 localID);
    ObjectTable::const_iterator Find(SInt32 localID) const;
    size_t FindIndex(SInt32 localID) const;

    size_t m_BaseOffset;
    ObjectTable m_Objects;
    UInt8 m_FileEndianess;
    bool m_IsMemoryBacked;
    bool m_IsExternalStream;
    int m_Options;
    int m_TargetPlatform;
    std::vector<FileIdentifier> m_Externals;
    CacheReaderBase* m_Cacher;
    // The block the last object read ended in, still locked for the next one (object reads
    // are serialized by their callers, as the cacher needs).
    KeptBlockLock m_KeptBlock;
    ResourceImage* m_ResourceImages[kResourceImageCount];
    // The row after the last one found: whole-file loads ask for the rows in table order.
    // Only a guess, checked before use, so threads may race on it harmlessly.
    mutable std::atomic<size_t> m_FindHint;
};
