#pragma once

#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"

// One pointer-sized word holding either the resolved object (bit 0 clear; null is valid) or,
// with bit 0 set, an instance ID still to be resolved. Instance IDs are even, so the ID is
// the word with bit 0 cleared. A list of these costs one bit test per access once resolved.
// Serialized like a PPtr<T>.
template<class T>
class TaggedObjectPtr
{
public:
    TaggedObjectPtr() : m_Word(0) {}
    TaggedObjectPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    static TaggedObjectPtr FromInstanceID(int instanceID)
    {
        TaggedObjectPtr p;
        p.SetInstanceID(instanceID);
        return p;
    }

    bool IsInstanceID() const { return (m_Word & 1) != 0; }
    uintptr_t GetWord() const { return m_Word; }
    // Unresolved form; the ID 0 becomes the word 1, which resolves to null.
    void SetInstanceID(int instanceID) { m_Word = uintptr_t(uint32_t(instanceID)) | 1; }

    // The referenced ID without resolving: the tagged ID, 0 for null, or the object's ID.
    int GetInstanceID() const
    {
        if (m_Word & 1)
            return int(uint32_t(m_Word & ~uintptr_t(1)));
        T* object = reinterpret_cast<T*>(m_Word);
        return object ? object->GetInstanceID() : 0;
    }

    // Resolves a tagged ID once and keeps the pointer (possibly null) in its place.
    T* Resolve() const
    {
        if (m_Word & 1)
        {
            const int id = int(uint32_t(m_Word & ~uintptr_t(1)));
            T* object = static_cast<T*>(PPtr<T>::ResolveTyped(id, T::GetClassIDStatic()));
            m_Word = reinterpret_cast<uintptr_t>(object);
        }
        return reinterpret_cast<T*>(m_Word);
    }

    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    TaggedObjectPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }

    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool IsObjectReference() { return true; }
    // Reading, and remapping with write-back, leave the tagged form: the reference resolves
    // on first access. A null reference reads back as the word 1.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // A read overwrites the ID: a resolved object need not be visited to find it.
        int instanceID = TransferFunction::IsReading() ? 0 : GetInstanceID();
        transfer.TransferPPtr(instanceID);
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            if (transfer.IsWritingBack())
                SetInstanceID(instanceID);
        }
        else if constexpr (TransferFunction::IsReading())
        {
            SetInstanceID(instanceID);
        }
    }

private:
    // Written by Resolve: resolving changes the representation, not the value.
    mutable uintptr_t m_Word;
};
