#include "Platform/OcclusionKit/OcclusionKit.h"

#include <cstring>
#include <new>
#include <vector>

namespace occlusionkit
{
    struct Data
    {
        std::vector<uint8_t> bytes;
        std::vector<int> objects;
        std::vector<int> portals;
    };

    struct PortalStates
    {
        uint8_t* open;
        int count;
    };

    struct Query
    {
        const Data* data;
        void* workMemory;
        PortalStates states;
    };

    namespace
    {
        const uint8_t kMagic[4] = {'V', 'O', 'C', '1'};
        const size_t kHeaderSize = 12;

        uint32_t ReadWord(const uint8_t* p)
        {
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        }

        void WriteWord(uint8_t* p, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                p[i] = uint8_t(v >> (8 * i));
        }

        class StandInKit : public Kit
        {
        public:
            Data* LoadData(const void* bytes, size_t size) override
            {
                const uint8_t* p = static_cast<const uint8_t*>(bytes);
                if (p == nullptr || size < kHeaderSize || std::memcmp(p, kMagic, 4) != 0)
                    return nullptr;
                const uint64_t objects = ReadWord(p + 4), portals = ReadWord(p + 8);
                // Counts in 64 bits: a huge count cannot wrap into a size that matches.
                if (objects > 0x7FFFFFFF || portals > 0x7FFFFFFF || kHeaderSize + 4 * (objects + portals) != size)
                    return nullptr;
                Data* data = new (std::nothrow) Data();
                if (data == nullptr)
                    return nullptr;
                data->bytes.assign(p, p + size);
                for (uint64_t i = 0; i < objects; ++i)
                    data->objects.push_back(int(ReadWord(p + kHeaderSize + 4 * i)));
                for (uint64_t i = 0; i < portals; ++i)
                    data->portals.push_back(int(ReadWord(p + kHeaderSize + 4 * (objects + i))));
                return data;
            }
            void ReleaseData(Data* data) override { delete data; }
            size_t GetDataSize(const Data& data) const override { return data.bytes.size(); }
            const void* GetDataBytes(const Data& data) const override { return data.bytes.data(); }
            int GetStaticObjectCount(const Data& data) const override { return int(data.objects.size()); }
            int GetObjectUserIndex(const Data& data, int object) const override
            {
                return object >= 0 && size_t(object) < data.objects.size() ? data.objects[size_t(object)] : -1;
            }
            int GetPortalCount(const Data& data) const override { return int(data.portals.size()); }
            int GetPortalUserIndex(const Data& data, int portal) const override
            {
                return portal >= 0 && size_t(portal) < data.portals.size() ? data.portals[size_t(portal)] : -1;
            }

            Query* CreateQuery(const Data& data) override
            {
                Query* query = new (std::nothrow) Query();
                if (query != nullptr)
                {
                    query->data = &data;
                    query->workMemory = nullptr;
                    query->states.open = nullptr;
                    query->states.count = 0;
                }
                return query;
            }
            void DestroyQuery(Query* query) override { delete query; }
            size_t GetPortalStateBufferSize(const Data& data) const override { return data.portals.size(); }
            PortalStates* AttachPortalStates(Query& query, void* buffer) override
            {
                query.states.open = static_cast<uint8_t*>(buffer);
                query.states.count = int(query.data->portals.size());
                return &query.states;
            }
            void SetPortalState(PortalStates& states, int portal, bool open) override
            {
                if (states.open != nullptr && portal >= 0 && portal < states.count)
                    states.open[portal] = open ? 1 : 0;
            }
            void AttachWorkMemory(Query& query, void* memory) override { query.workMemory = memory; }
            void QueryVisibility(Query& query, uint32_t, IndexList& list, const Camera&) override
            {
                const int objects = int(query.data->objects.size());
                list.count = 0;
                for (int i = 0; i < objects && list.count < list.capacity; ++i)
                    list.indices[list.count++] = i;
            }
            bool IsResultFrustumCulled(const Query&) const override { return false; }
            bool TestBox(const void*, const float*, const float*) const override { return true; }
        };
    }

    Kit& GetStandInKit()
    {
        static StandInKit kit;
        return kit;
    }

    size_t WriteStandInBlock(const int* objectUserIndices, int objectCount, const int* portalUserIndices, int portalCount,
                             uint8_t* out, size_t capacity)
    {
        if (objectCount < 0 || portalCount < 0)
            return 0;
        const size_t size = kHeaderSize + 4 * (size_t(objectCount) + size_t(portalCount));
        if (out == nullptr || capacity < size)
            return size;
        std::memcpy(out, kMagic, 4);
        WriteWord(out + 4, uint32_t(objectCount));
        WriteWord(out + 8, uint32_t(portalCount));
        for (int i = 0; i < objectCount; ++i)
            WriteWord(out + kHeaderSize + 4 * size_t(i), uint32_t(objectUserIndices[i]));
        for (int i = 0; i < portalCount; ++i)
            WriteWord(out + kHeaderSize + 4 * (size_t(objectCount) + size_t(i)), uint32_t(portalUserIndices[i]));
        return size;
    }
}
