#pragma once

#include <map>
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class Object;

// Where the objects of one build are stored: instance ID -> (file path name, local ID). Files
// written with the same locations resolve references into each other through external
// references.
class ObjectLocations
{
public:
    struct Location
    {
        std::string pathName;
        SInt32 localID;
    };

    void Assign(SInt32 instanceID, const std::string& pathName, SInt32 localID);
    // Null for an object that belongs to no file of the build.
    const Location* Find(SInt32 instanceID) const;

private:
    std::map<SInt32, Location> m_Locations;
};

// Lays out one serialized file of the newest format: header, metadata, then every object's
// data, each object written by its own class's binary write transfer. Object references are
// stored as (local file ID, local ID): 0 for an object of this file, 1 to n for the external
// reference its file was given (added on first use).
class SerializedFileWriter
{
public:
    // pathName is how the other files of the build name this one ("level0",
    // "sharedassets1.assets"); locations may be null for a file that refers to nothing else.
    explicit SerializedFileWriter(const std::string& pathName, ObjectLocations* locations = nullptr);

    const std::string& GetPathName() const { return m_PathName; }

    // The object must outlive the write. localID must be positive and not yet used; false
    // (reported) otherwise. The object is also entered in the locations.
    bool AddObject(SInt32 localID, Object& object);
    // Under the next free local ID, which it answers (0 on failure).
    SInt32 AddObject(Object& object);
    // Data stored as given, for a class the build has no engine type for.
    bool AddObjectData(SInt32 localID, int classID, const std::vector<UInt8>& data);
    // Local IDs below firstFree are kept for objects added later under explicit IDs.
    void ReserveLocalIDs(SInt32 firstFree);

    // The local file ID (1 to n) of the reference; a path already referred to keeps its ID.
    SInt32 AddExternalReference(const FileIdentifier& identifier);
    const std::vector<FileIdentifier>& GetExternalReferences() const { return m_Externals; }

    // The version string stored in the metadata; the engine's release string by default.
    void SetVersionString(const std::string& version) { m_Version = version; }

    // Serializes every object now. References to objects outside the build are stored as
    // null and reported.
    bool WriteToMemory(std::vector<UInt8>& out);
    bool WriteToFile(const std::string& path);

    // Where each object's data lies in the last written file (header included).
    struct WrittenObject
    {
        SInt32 localID;
        UInt32 byteStart;
        UInt32 byteSize;
    };
    const std::vector<WrittenObject>& GetWrittenObjects() const { return m_Written; }

    // The reference the file stores for instanceID; used while its objects are written.
    LocalIdentifier ResolveReference(SInt32 instanceID);

private:
    struct Entry
    {
        Object* object;
        int classID;
        std::vector<UInt8> data;
    };

    bool IsLocalIDFree(SInt32 localID) const;
    void WriteMetadata(std::vector<UInt8>& out) const;

    std::string m_PathName;
    ObjectLocations* m_Locations;
    std::string m_Version;
    std::map<SInt32, Entry> m_Objects;
    std::map<SInt32, SInt32> m_LocalIDOfInstance;
    std::vector<FileIdentifier> m_Externals;
    std::vector<WrittenObject> m_Written;
    SInt32 m_NextLocalID;
};
