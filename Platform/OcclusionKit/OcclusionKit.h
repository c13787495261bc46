#pragma once

#include <cstddef>
#include <cstdint>

// The occlusion-culling kit: it loads a level's precomputed occlusion block, reports the
// block's static objects and portals by user index, answers visibility queries for a camera
// and tests boxes against the occlusion buffer a query leaves in its work memory. The engine
// reaches it only through this interface.
namespace occlusionkit
{
    struct Data;
    struct Query;
    struct PortalStates;

    // The camera of a query: its world-to-clip matrix (column-major), its position, and any
    // clip planes beyond the frustum's six as (nx, ny, nz, d) rows.
    struct Camera
    {
        float worldToClip[16];
        float position[3];
        const float* extraPlanes;
        int extraPlaneCount;
    };

    // The visible static-object indices a query writes, over a caller's buffer.
    struct IndexList
    {
        int* indices;
        int capacity;
        int count;
    };

    // The work memory a query is given: it becomes the query's occlusion buffer.
    const size_t kWorkMemorySize = 34816;

    class Kit
    {
    public:
        virtual ~Kit() {}
        // Null when the bytes are no occlusion block of this kit.
        virtual Data* LoadData(const void* bytes, size_t size) = 0;
        virtual void ReleaseData(Data* data) = 0;
        virtual size_t GetDataSize(const Data& data) const = 0;
        virtual const void* GetDataBytes(const Data& data) const = 0;
        virtual int GetStaticObjectCount(const Data& data) const = 0;
        virtual int GetObjectUserIndex(const Data& data, int object) const = 0;
        virtual int GetPortalCount(const Data& data) const = 0;
        virtual int GetPortalUserIndex(const Data& data, int portal) const = 0;

        virtual Query* CreateQuery(const Data& data) = 0;
        virtual void DestroyQuery(Query* query) = 0;
        virtual size_t GetPortalStateBufferSize(const Data& data) const = 0;
        // A view over a zeroed buffer of the size above, attached to the query.
        virtual PortalStates* AttachPortalStates(Query& query, void* buffer) = 0;
        virtual void SetPortalState(PortalStates& states, int portal, bool open) = 0;
        // Null detaches.
        virtual void AttachWorkMemory(Query& query, void* memory) = 0;
        virtual void QueryVisibility(Query& query, uint32_t mode, IndexList& list, const Camera& camera) = 0;
        // The indices of the last query already passed the camera's frustum.
        virtual bool IsResultFrustumCulled(const Query& query) const = 0;
        // The box may be visible according to the occlusion buffer in the work memory.
        virtual bool TestBox(const void* workMemory, const float minimum[3], const float maximum[3]) const = 0;
    };

    // Our stand-in. Its block is "VOC1", the static-object count K and the portal count P
    // (32-bit, little-endian), then K object user indices and P portal user indices; a block
    // whose counts disagree with its size is refused. It does no occlusion: a query reports
    // every static object visible, not frustum-culled, and every box may be visible.
    Kit& GetStandInKit();

    // A stand-in block for the user indices.
    size_t WriteStandInBlock(const int* objectUserIndices, int objectCount, const int* portalUserIndices, int portalCount,
                             uint8_t* out, size_t capacity);
}
