#pragma once

#include <string>
#include "Platform/NetworkKit/BitStream.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// Names one network view across every peer: a scene ID (saved with a scene, with the level
// prefix current at load) or an allocated ID (handed out from view-ID batches at run time).
// The layout is the script value type's: level prefix, ID, type.
struct NetworkViewID
{
    enum { kAllocatedID = 0, kSceneID = 1 };

    UInt32 m_LevelPrefix;
    UInt32 m_ID;
    UInt32 m_Type;

    NetworkViewID() : m_LevelPrefix(0), m_ID(0), m_Type(0) {}

    static NetworkViewID Unassigned() { return NetworkViewID(); }
    static NetworkViewID Scene(UInt32 id)
    {
        NetworkViewID out;
        out.m_ID = id;
        out.m_Type = kSceneID;
        return out;
    }
    static NetworkViewID Allocated(UInt32 id)
    {
        NetworkViewID out;
        out.m_ID = id;
        return out;
    }

    bool IsSceneID() const { return m_Type == kSceneID; }
    bool IsUnassigned() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    UInt32 GetIndex() const { return m_ID; }
    void SetLevelPrefix(UInt32 prefix) { m_LevelPrefix = prefix; }
    UInt32 GetLevelPrefix() const { return m_LevelPrefix; }

    // Whether the ID has an encoding; a writer refuses one that has none.
    bool IsEncodable() const;
    // Appends the 16- or 32-bit form; an ID without an encoding writes nothing.
    void Write(NetworkKit::BitStream& stream) const;
    // False (the ID all zero) when the stream holds no complete ID.
    bool Read(NetworkKit::BitStream& stream);

    std::string ToString() const;

    bool operator==(const NetworkViewID& o) const
    {
        return m_LevelPrefix == o.m_LevelPrefix && m_ID == o.m_ID && m_Type == o.m_Type;
    }
    bool operator!=(const NetworkViewID& o) const { return !(*this == o); }

    DECLARE_SERIALIZE_NO_PPTR(NetworkViewID)
};

template<class TransferFunction>
void NetworkViewID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_Type, "m_Type");
}
