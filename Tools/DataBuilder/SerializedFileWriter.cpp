/*
 * Collects objects and raw object data under local IDs and turns them into one serialized file: a
 * header with big-endian numbers, little-endian metadata, then the aligned data block. Objects are
 * kept by pointer and serialized only on writing, when a thread-local writer and a transfer hook
 * translate their instance IDs into file and local IDs. Files of one build can share an
 * ObjectLocations, through which a writer finds objects stored by the others, so all files should
 * have their objects added before the first is written. Resolving such a reference may add an
 * external file, which is why the data is produced before the metadata.
 */
#include "Tools/DataBuilder/SerializedFileWriter.h"

#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Object data starts on this boundary inside the data block, and the data block on the
    // next multiple of it after the metadata.
    const size_t kObjectAlignment = 8;
    const size_t kDataAlignment = 16;

    // Rounds up to a multiple, leaving exact multiples alone: 13 with alignment 8 gives 20 / 8 * 8
    // = 16, and 16 stays 16. The alignment must not be 0.
    size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

    // The transfer's reference hook is process-wide and takes no context: the writer whose
    // objects are being written on this thread answers it.
    thread_local SerializedFileWriter* gActiveWriter = nullptr;

    LocalIdentifier ResolveForActiveWriter(SInt32 instanceID)
    {
        // With no writer active on this thread, the instance ID is passed through unchanged with a
        // zero file ID.
        if (gActiveWriter != nullptr)
            return gActiveWriter->ResolveReference(instanceID);
        LocalIdentifier identity = {0, instanceID};
        return identity;
    }

    // Makes a writer the one that answers the hook for the lifetime of the scope. The previous
    // writer and hook are saved before being replaced and restored by the destructor, so scopes
    // can nest and an early return from WriteToMemory leaves nothing behind.
    class ActiveWriterScope
    {
    public:
        explicit ActiveWriterScope(SerializedFileWriter* writer)
            : m_Previous(gActiveWriter), m_PreviousHook(BinaryWriteTransfer::GetInstanceIDToLocalIdentifierHook())
        {
            gActiveWriter = writer;
            BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(&ResolveForActiveWriter);
        }
        ~ActiveWriterScope()
        {
            gActiveWriter = m_Previous;
            BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(m_PreviousHook);
        }

    private:
        SerializedFileWriter* m_Previous;
        InstanceIDToLocalIdentifierHook m_PreviousHook;
    };

    // Metadata and object data are little-endian, like the machines the data is built on.
    void Append(std::vector<UInt8>& out, const void* data, size_t size)
    {
        const UInt8* bytes = static_cast<const UInt8*>(data);
        out.insert(out.end(), bytes, bytes + size);
    }
    void AppendUInt32(std::vector<UInt8>& out, UInt32 value) { Append(out, &value, sizeof(value)); }
    void AppendUInt16(std::vector<UInt8>& out, UInt16 value) { Append(out, &value, sizeof(value)); }
    // The extra byte is the terminating zero: "ab" takes 3 bytes and an empty string 1.
    void AppendString(std::vector<UInt8>& out, const std::string& text) { Append(out, text.c_str(), text.size() + 1); }
    // The header's numbers use this order whatever the byte order of the metadata: 0x00000102 is
    // stored as 00 00 01 02.
    void StoreBigEndian32(UInt8* out, UInt32 value)
    {
        out[0] = UInt8(value >> 24);
        out[1] = UInt8(value >> 16);
        out[2] = UInt8(value >> 8);
        out[3] = UInt8(value);
    }
}

void ObjectLocations::Assign(SInt32 instanceID, const std::string& pathName, SInt32 localID)
{
    // A second call for the same instance replaces its location, so the file that added the object
    // last is the one references lead to.
    Location& location = m_Locations[instanceID];
    location.pathName = pathName;
    location.localID = localID;
}

// Null when the instance was never assigned. The pointer leads into the map's node and stays valid
// when other instances are added.
const ObjectLocations::Location* ObjectLocations::Find(SInt32 instanceID) const
{
    std::map<SInt32, Location>::const_iterator i = m_Locations.find(instanceID);
    return i != m_Locations.end() ? &i->second : nullptr;
}

// Locations may be null, in which case only objects of this file can be resolved. It is kept as a
// plain pointer and used again while writing, so it must live that long. Local IDs start at 1
// because 0 stands for a null reference.
SerializedFileWriter::SerializedFileWriter(const std::string& pathName, ObjectLocations* locations)
    : m_PathName(pathName), m_Locations(locations), m_Version(kVireoReleaseVersionString), m_NextLocalID(1)
{
}

bool SerializedFileWriter::IsLocalIDFree(SInt32 localID) const
{
    if (localID <= 0)
    {
        ErrorString(FormatString("Local ID %d in '%s' is not positive.", int(localID), m_PathName.c_str()));
        return false;
    }
    if (m_Objects.count(localID) != 0)
    {
        ErrorString(FormatString("Local ID %d is used twice in '%s'.", int(localID), m_PathName.c_str()));
        return false;
    }
    return true;
}

// Only the pointer is stored, so the object must stay alive until the file is written, and changes
// made to it before then end up in the file. The next automatic ID moves past the highest one
// used: after 10 it is 11, and adding 5 later leaves it at 11.
bool SerializedFileWriter::AddObject(SInt32 localID, Object& object)
{
    if (!IsLocalIDFree(localID))
        return false;
    Entry& entry = m_Objects[localID];
    entry.object = &object;
    entry.classID = object.GetClassID();
    m_LocalIDOfInstance[object.GetInstanceID()] = localID;
    if (m_Locations != nullptr)
        m_Locations->Assign(object.GetInstanceID(), m_PathName, localID);
    if (localID >= m_NextLocalID)
        m_NextLocalID = localID + 1;
    return true;
}

// Returns the ID given, or 0, which is never a valid local ID, when the object was refused.
SInt32 SerializedFileWriter::AddObject(Object& object)
{
    const SInt32 localID = m_NextLocalID;
    return AddObject(localID, object) ? localID : 0;
}

// The bytes are copied and later written as they are. No instance ID is recorded for them, so
// ResolveReference can't lead to this entry, and references inside the bytes must already be in
// file form.
bool SerializedFileWriter::AddObjectData(SInt32 localID, int classID, const std::vector<UInt8>& data)
{
    if (!IsLocalIDFree(localID))
        return false;
    Entry& entry = m_Objects[localID];
    entry.object = nullptr;
    entry.classID = classID;
    entry.data = data;
    if (localID >= m_NextLocalID)
        m_NextLocalID = localID + 1;
    return true;
}

void SerializedFileWriter::ReserveLocalIDs(SInt32 firstFree)
{
    // The counter is only ever raised: with the next ID at 5, reserving 100 makes it 100, and
    // reserving 50 afterwards changes nothing.
    if (firstFree > m_NextLocalID)
        m_NextLocalID = firstFree;
}

// Returns a 1-based index, since file ID 0 means the file itself. Entries are matched by path name
// alone: for a known path the GUID and type of the first entry stay. Entries are only appended, so
// indices already written into object data remain right.
SInt32 SerializedFileWriter::AddExternalReference(const FileIdentifier& identifier)
{
    for (size_t i = 0; i < m_Externals.size(); ++i)
    {
        if (m_Externals[i].pathName == identifier.pathName)
            return SInt32(i + 1);
    }
    m_Externals.push_back(identifier);
    return SInt32(m_Externals.size());
}

// Tries the null reference, then this file's own objects, then the build's shared locations. An
// object of this file gets file ID 0; one stored in the file listed second among the externals
// gets file ID 2 and its local ID there.
LocalIdentifier SerializedFileWriter::ResolveReference(SInt32 instanceID)
{
    LocalIdentifier result = {0, 0};
    if (instanceID == 0)
        return result;
    std::map<SInt32, SInt32>::const_iterator local = m_LocalIDOfInstance.find(instanceID);
    if (local != m_LocalIDOfInstance.end())
    {
        result.pathID = local->second;
        return result;
    }
    const ObjectLocations::Location* location = m_Locations != nullptr ? m_Locations->Find(instanceID) : nullptr;
    if (location == nullptr)
    {
        WarningString(FormatString("'%s' refers to object %d, which no file of the build stores; the reference is written as null.",
                                   m_PathName.c_str(), int(instanceID)));
        return result;
    }
    result.pathID = location->localID;
    if (location->pathName != m_PathName)
    {
        // The player reaches its built-in resource file under the path it maps to it.
        const std::string referenced =
            location->pathName == "vireo default resources" ? std::string("Library/vireo default resources") : location->pathName;
        result.fileID = AddExternalReference(FileIdentifier(referenced, 0, VireoGUID()));
    }
    return result;
}

// Needs m_Written filled and its byteStart values still relative to the data block, so
// WriteToMemory calls it before shifting them. The order and width of the fields are the file
// format; a change to either would make a reader misplace everything after it.
void SerializedFileWriter::WriteMetadata(std::vector<UInt8>& out) const
{
    AppendString(out, m_Version);
    AppendUInt32(out, UInt32(kSerializedFileTargetPlatform));
    AppendUInt32(out, 0); // type trees: this player reads none
    AppendUInt32(out, 0); // 4-byte local IDs
    AppendUInt32(out, UInt32(m_Written.size()));
    for (const WrittenObject& written : m_Written)
    {
        const int classID = m_Objects.find(written.localID)->second.classID;
        AppendUInt32(out, UInt32(written.localID));
        AppendUInt32(out, written.byteStart);
        AppendUInt32(out, written.byteSize);
        AppendUInt32(out, UInt32(classID));
        // The class ID goes out twice, first in 32 bits and then in 16.
        AppendUInt16(out, UInt16(classID));
        AppendUInt16(out, 0);
    }
    AppendUInt32(out, UInt32(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        AppendString(out, std::string());
        for (UInt32 word : external.guid.data)
            AppendUInt32(out, word);
        AppendUInt32(out, UInt32(external.type));
        AppendString(out, external.pathName);
    }
    AppendString(out, std::string());
}

bool SerializedFileWriter::WriteToMemory(std::vector<UInt8>& out)
{
    // Objects first: writing them may add external references, which the metadata lists.
    std::vector<UInt8> data;
    // Starting afresh lets the same writer be written more than once. The externals are kept, and
    // matching by path stops them from being listed twice.
    m_Written.clear();
    {
        ActiveWriterScope scope(this);
        // The map is ordered by local ID, so both the data and the object table come out in
        // ascending order.
        for (std::map<SInt32, Entry>::value_type& pair : m_Objects)
        {
            // Padding goes before an object and is not part of its size: after a first object of
            // 13 bytes, the second starts at 16.
            data.resize(AlignUp(data.size(), kObjectAlignment), 0);
            WrittenObject written = {pair.first, UInt32(data.size()), 0};
            if (pair.second.object != nullptr)
            {
                // Every clip the build writes carries the muscle data of its curves.
                if (AnimationClip* clip = dynamic_cast<AnimationClip*>(pair.second.object))
                    BuildMuscleClip(*clip, false);
                dynamic_array<UInt8> bytes(kMemSerializationTemp);
                MemoryCacheWriter cacher(bytes);
                BinaryWriteTransfer transfer(kReadWriteFromSerializedFile | kSerializedFileData);
                transfer.GetCachedWriter().InitWrite(cacher);
                pair.second.object->TransferWrite(transfer);
                if (!transfer.GetCachedWriter().CompleteWriting())
                    return false;
                Append(data, bytes.data(), bytes.size());
                written.byteSize = UInt32(bytes.size());
            }
            else
            {
                Append(data, pair.second.data.data(), pair.second.data.size());
                written.byteSize = UInt32(pair.second.data.size());
            }
            m_Written.push_back(written);
        }
    }

    std::vector<UInt8> metadata;
    WriteMetadata(metadata);
    // With 100 bytes of header and metadata the data block starts at 112. As 16 is a multiple of
    // 8, objects aligned within the block are also aligned within the file.
    const size_t dataOffset = AlignUp(kSerializedFileHeaderSize + metadata.size(), kDataAlignment);
    const size_t fileSize = dataOffset + data.size();
    // Files of 2 GiB or more are refused before out is touched, so on failure the caller's buffer
    // keeps its contents.
    if (fileSize >= 0x80000000u)
    {
        ErrorString(FormatString("'%s' is too large for a serialized file.", m_PathName.c_str()));
        return false;
    }

    // Zero filling covers the padding before the data block and any header bytes not stored below.
    out.assign(dataOffset, 0);
    StoreBigEndian32(&out[kHeaderMetadataSizeOffset], UInt32(metadata.size()));
    StoreBigEndian32(&out[kHeaderFileSizeOffset], UInt32(fileSize));
    StoreBigEndian32(&out[kHeaderVersionOffset], UInt32(kCurrentSerializedFileFormat));
    StoreBigEndian32(&out[kHeaderDataOffsetOffset], UInt32(dataOffset));
    out[kHeaderEndiannessOffset] = kSerializedFileLittleEndian;
    std::memcpy(&out[kSerializedFileHeaderSize], metadata.data(), metadata.size());
    out.insert(out.end(), data.begin(), data.end());
    // Only now do the offsets become positions in the whole file: an object at 16 in a block
    // starting at 112 ends up at 128. The table already written keeps the relative values, which a
    // reader adds to the header's data offset.
    for (WrittenObject& written : m_Written)
        written.byteStart += UInt32(dataOffset);
    return true;
}

// The whole file is built in memory first, so a failed serialization never touches the path.
bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    std::vector<UInt8> bytes;
    if (!WriteToMemory(bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
