#pragma once

#include <vector>
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// Decides what an object reference becomes during a remap pass.
class GenerateIDFunctor
{
public:
    // Answers the instance ID to use in place of oldInstanceID; metaFlags are the combined
    // flags of the field and of every sub-object around it.
    virtual SInt32 GenerateInstanceID(SInt32 oldInstanceID, int metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};

// Passes every object reference of an object through a GenerateIDFunctor; all other fields
// are skipped without a visit.
class PPtrRemapTransfer : public TransferBase
{
public:
    // With writeBack the functor's answer replaces each reference.
    PPtrRemapTransfer(int options, bool writeBack);

    static constexpr bool IsRemapPPtrTransfer() { return true; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_GenerateIDFunctor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }
    bool IsWritingBack() const { return m_WriteBack; }

    // Flags apply to every reference until the matching pop.
    void PushMetaFlag(int flags);
    void PopMetaFlag();
    int GetMetaFlags() const { return m_CachedMetaFlags; }

    template<class T>
    void Transfer(T& data, const char* /*name*/, int metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::MightContainPPtr())
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* /*typeName*/, int metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }

    template<class T>
    void TransferBasicData(T& /*data*/) {}

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = 0)
    {
        if constexpr (SerializeTraits<typename Container::value_type>::MightContainPPtr())
        {
            for (auto& element : data)
                Transfer(element, "data", metaFlags);
        }
    }

    template<class Map>
    void TransferSTLStyleMap(Map& data, int metaFlags = 0)
    {
        typedef typename Map::key_type Key;
        typedef typename Map::mapped_type Value;
        if constexpr (SerializeTraits<Key>::MightContainPPtr())
        {
            // Remapped keys may sort differently: the map is rebuilt.
            Map remapped;
            for (const auto& entry : data)
            {
                std::pair<Key, Value> element(entry.first, entry.second);
                Transfer(element, "data", metaFlags);
                remapped.insert(element);
            }
            if (m_WriteBack)
                data.swap(remapped);
        }
        else if constexpr (SerializeTraits<Value>::MightContainPPtr())
        {
            for (auto& entry : data)
                Transfer(entry.second, "second", metaFlags);
        }
    }

    template<class Set>
    void TransferSTLStyleSet(Set& data, int metaFlags = 0)
    {
        typedef typename Set::key_type Key;
        if constexpr (SerializeTraits<Key>::MightContainPPtr())
        {
            Set remapped;
            for (const Key& entry : data)
            {
                Key element(entry);
                Transfer(element, "data", metaFlags);
                remapped.insert(element);
            }
            if (m_WriteBack)
                data.swap(remapped);
        }
    }

    void TransferTypeless(unsigned* /*byteSize*/, const char* /*name*/, int /*metaFlags*/ = 0) {}
    void TransferTypelessData(unsigned /*byteSize*/, void* /*data*/, int /*metaFlags*/ = 0) {}

    void TransferPPtr(SInt32& instanceID, int metaFlags = 0);

private:
    GenerateIDFunctor* m_GenerateIDFunctor;
    std::vector<int> m_MetaFlags;
    int m_CachedMetaFlags;
    bool m_WriteBack;
};
