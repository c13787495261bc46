#pragma once

#include <string>
#include <type_traits>
#include "Runtime/BaseClasses/BaseObject.h"

// A persistent pointer: the instance ID of an object of class T. It survives saving and
// loading; dereferencing finds the live object or has the persistent manager load it.
template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}
    template<class U>
    PPtr(const PPtr<U>& other) : m_InstanceID(other.GetInstanceID())
    {
        static_assert(std::is_base_of<T, U>::value, "PPtr converts only to a base class");
    }

    static PPtr FromInstanceID(int instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // ID 0 is null; an object that is not a T is null too (a reference of the wrong class,
    // say from a damaged file, must not be used as a T).
    T* Get() const { return static_cast<T*>(ResolveTyped(m_InstanceID, T::GetClassIDStatic())); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object ? object->GetInstanceID() : 0;
        return *this;
    }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator!=(const PPtr& a, const PPtr& b) { return a.m_InstanceID != b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

    // "PPtr<" + class name + ">", built once.
    static const char* GetTypeString()
    {
        static const std::string s = std::string("PPtr<") + T::GetClassStringStatic() + ">";
        return s.c_str();
    }

    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool IsObjectReference() { return true; }
    // The transfer decides what a reference is in its format.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }

    // The resolution shared by every PPtr and TaggedObjectPtr.
    static Object* ResolveTyped(int instanceID, int classID)
    {
        Object* o = InstanceIDToObject(instanceID);
        return o != nullptr && IsDerivedFromClassID(o->GetClassID(), classID) ? o : nullptr;
    }

private:
    int m_InstanceID;
};
