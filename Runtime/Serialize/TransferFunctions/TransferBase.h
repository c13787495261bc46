#pragma once

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTypes.h"

// Every serialized class describes its fields once, in one templated member that all four
// transfers instantiate:
//
//     template<class TransferFunction>
//     void Foo::Transfer(TransferFunction& transfer)
//     {
//         Super::Transfer(transfer);      // base-class fields first
//         TRANSFER(m_Count);              // transfer.Transfer(m_Count, "m_Count")
//         TRANSFER(m_Enabled);
//         transfer.Align();               // a 1- or 2-byte field is padded by its class
//         TRANSFER(m_Items);
//     }
//
// The transfers share one surface, so such code compiles against each of them:
//   Transfer(data, name, metaFlags = 0)       one field, through SerializeTraits<T>
//   TransferWithTypeString(data, name, type, metaFlags = 0)
//                                             the same under an explicit type name ("int")
//   TransferBasicData(value)                  a leaf value (called by the traits)
//   TransferSTLStyleArray / TransferSTLStyleMap / TransferSTLStyleSet (container, metaFlags)
//   TransferTypeless(&byteCount, name, metaFlags) then TransferTypelessData(byteCount, bytes)
//   TransferPPtr(instanceID, metaFlags = 0)   one object reference, see below
//   Align(), SetVersion(version), AddMetaFlag(flags), PushMetaFlag(flags), PopMetaFlag(),
//   GetFlags(), and the constexpr IsReading() / IsWriting() / IsRemapPPtrTransfer() /
//   IsTypeTreeTransfer()
//
// Object references. A persistent pointer keeps only its SInt32 instance ID and hands it to
// the transfer; the transfer decides what a reference is in its format:
//
//     template<class T> class PPtr
//     {
//     public:
//         static const char* GetTypeString();           // "PPtr<" + class name + ">"
//         static constexpr bool MightContainPPtr() { return true; }
//         template<class TransferFunction>
//         void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
//     private:
//         SInt32 m_InstanceID;
//     };
//
//   BinaryWriteTransfer  writes m_FileID then m_PathID (SInt32 each): the instance ID and 0;
//                        with option kReadWriteFromSerializedFile the pair the installed
//                        InstanceIDToLocalIdentifier hook gives (file ID 0 and path ID =
//                        instance ID until one is installed).
//   BinaryReadTransfer   reads the pair and takes the file ID; with that option converts
//                        it through the LocalIdentifierToInstanceID hook (without one, takes
//                        the path ID).
//   PPtrRemapTransfer    passes the instance ID and the current meta flags to its
//                        GenerateIDFunctor and stores the answer when it writes back.
//   TypeTreeTransfer     adds children "m_FileID" and "m_PathID", "SInt32", byte size 4,
//                        meta flags kHiddenFieldMask.
//
// Object entry points: each of Object's four virtual transfer operations instantiates the
// class's Transfer with its transfer; the type-tree one opens the root first:
//     transfer.BeginField("Base", className, this, 0); Transfer(transfer); transfer.EndField();

// A reference as a serialized file stores it: the file (0 is the file itself, 1 to n its
// external references in order) and the object's identifier in that file.
struct LocalIdentifier
{
    SInt32 fileID;
    SInt32 pathID;
};

// Installed by the persistent manager for kReadWriteFromSerializedFile transfers; without
// them file ID 0 and path ID = instance ID.
typedef LocalIdentifier (*InstanceIDToLocalIdentifierHook)(SInt32 instanceID);
typedef SInt32 (*LocalIdentifierToInstanceIDHook)(const LocalIdentifier& identifier);

class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// Declares the members SerializeTraits looks for in a serialized value type.
#define DECLARE_SERIALIZE(TYPENAME) \
    static const char* GetTypeString() { return #TYPENAME; } \
    static constexpr bool MightContainPPtr() { return true; } \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

// The same for a value type that holds no object reference: the remap pass skips it.
#define DECLARE_SERIALIZE_NO_PPTR(TYPENAME) \
    static const char* GetTypeString() { return #TYPENAME; } \
    static constexpr bool MightContainPPtr() { return false; } \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

#define TRANSFER(x) transfer.Transfer(x, #x)

// What the transfers have in common. The calls a transfer has no use for are no-ops here,
// so class code may make them unconditionally; a transfer that needs one hides it.
class TransferBase
{
public:
    explicit TransferBase(int options) : m_Flags(options) {}

    int GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    void SetVersion(int /*version*/) {}
    void AddMetaFlag(int /*flags*/) {}
    void Align() {}
    // The meta-flag stack belongs to the remap pass; elsewhere pushes and pops are free.
    void PushMetaFlag(int /*flags*/) {}
    void PopMetaFlag() {}

protected:
    int m_Flags;
};
