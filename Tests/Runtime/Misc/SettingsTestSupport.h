#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Misc/MiscTestSupport.h"

// Registers a settings class before the shared model registers the engine's class list,
// whose row for it has no factory: the first registration of a class ID stays in force.
// A global environment runs before any test, whatever order the test files link in.
template<class T>
class RegisterSettingsClass : public ::testing::Environment
{
public:
    void SetUp() override { T::RegisterClass(); }
};

template<class T>
T* NewSettings()
{
    EnsureMiscTestModel();
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Destroys the object when the test ends, pass or fail.
template<class T>
class ScopedSettings
{
public:
    ScopedSettings() : m_Object(NewSettings<T>()) {}
    ~ScopedSettings() { Object::DestroyObject(m_Object); }
    T& operator*() const { return *m_Object; }
    T* operator->() const { return m_Object; }
    T* get() const { return m_Object; }

private:
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;
    T* m_Object;
};

inline std::vector<UInt8> WriteObject(Object& object)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Answers the number of bytes read.
inline size_t ReadObject(Object& object, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.TransferRead(transfer);
    return transfer.GetCachedReader().End();
}

inline TypeTree TypeTreeOf(Object& object)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    return tree;
}

// A serialized stream spelled out field by field, little-endian, padded as the files are.
class ByteString
{
public:
    ByteString& Int(SInt32 v) { return Raw(&v, 4); }
    ByteString& UInt(UInt32 v) { return Raw(&v, 4); }
    ByteString& Float(float v) { return Raw(&v, 4); }
    ByteString& Bool(bool v) { m_Bytes.push_back(v ? 1 : 0); return *this; }
    ByteString& Byte(UInt8 v) { m_Bytes.push_back(v); return *this; }
    ByteString& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // Length, characters, then padding to 4.
    ByteString& String(const std::string& s)
    {
        Int(SInt32(s.size()));
        Raw(s.data(), s.size());
        return Align();
    }
    const std::vector<UInt8>& Get() const { return m_Bytes; }

private:
    ByteString& Raw(const void* data, size_t size)
    {
        const UInt8* p = static_cast<const UInt8*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
        return *this;
    }
    std::vector<UInt8> m_Bytes;
};

// One line per child of node: "name type", then " align" when the stream is padded after it.
inline std::vector<std::string> DescribeChildren(const TypeTree& node)
{
    std::vector<std::string> lines;
    for (const TypeTree& child : node.m_Children)
        lines.push_back(child.m_Name + " " + child.m_Type + ((child.m_MetaFlag & kAlignBytesFlag) ? " align" : ""));
    return lines;
}
