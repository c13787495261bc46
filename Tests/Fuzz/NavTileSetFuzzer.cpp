// Feeds arbitrary bytes to the navigation tile-set reader, then walks what the queries read:
// the nearest polygon, a path search and its corners, the surface moves, rays, neighbourhoods
// and walls, and a few crowd steps of one member sent across. Nothing a damaged or hostile blob
// says may make any of it read or write outside the blob's copy.
//
// With VIREO_NAV_SEEDS set to a folder, start-up first writes seeds there: a walled grid of
// four tiles with a link, and a one-cell tile.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/NavMesh/Library/CrowdSimulation.h"
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"
#include "Tools/DataBuilder/NavMeshTiles.h"

void LinkGlobalNewDelete() {}

namespace
{
    void WriteSeed(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("VIREO_NAV_SEEDS"))
    {
        NavMeshGrid grid;
        grid.width = grid.depth = 8;
        grid.cellsPerTile = 4;
        grid.blocked.assign(64, 0);
        for (int i = 0; i < 6; ++i)
            grid.blocked[3 * 8 + i] = 1;
        NavMeshGridLink link = { { 1.5f, 0, 2.5f }, { 1.5f, 0, 4.5f }, 0.5f, true, 0 };
        grid.links.push_back(link);
        WriteSeed(std::string(folder) + "/walled", BuildNavMeshTileSet(grid));
        NavMeshGrid one;
        one.width = one.depth = 1;
        one.cellsPerTile = 1;
        WriteSeed(std::string(folder) + "/one", BuildNavMeshTileSet(one));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so any read past the input is caught.
    std::vector<unsigned char> bytes(data, data + size);
    NavTileSet* set = CreateNavTileSet();
    if (set == nullptr)
        return 0;
    if (!NavStatusFailed(set->InitFromData(bytes.data(), bytes.size())) && set->GetTileCount() > 0)
    {
        NavMeshQueryEngine* query = CreateNavMeshQueryEngine(set, 256);
        if (query != nullptr)
        {
            NavMeshQueryFilter filter;
            NavMeshQueryFilter::Init(filter);
            const float a[3] = { 0.5f, 0, 0.5f }, b[3] = { 6.5f, 0, 6.5f }, ext[3] = { 8, 8, 8 };
            NavPolyRef ra = 0, rb = 0;
            float pa[3] = { 0, 0, 0 }, pb[3] = { 0, 0, 0 };
            query->FindNearestPoly(a, ext, &filter, &ra, pa);
            query->FindNearestPoly(b, ext, &filter, &rb, pb);
            if (!NavStatusFailed(query->InitSlicedFindPath(ra, rb, pa, pb, &filter)))
            {
                query->UpdateSlicedFindPath(256, nullptr);
                NavPolyRef path[64];
                int n = 0;
                query->FinalizeSlicedFindPath(path, &n, 64);
                float corners[16 * 3];
                int nc = 0;
                if (n > 0)
                    query->FindStraightPath(pa, pb, path, n, corners, nullptr, nullptr, &nc, 16);
                float h;
                float segs[18 * 6];
                NavPolyRef segRefs[18];
                for (int i = 0; i < n; ++i)
                {
                    query->GetPolyHeight(path[i], pa, &h);
                    int ns = 0;
                    query->GetPolyWallSegments(path[i], &filter, segs, segRefs, &ns, 18);
                }
            }
            NavPolyRef visited[16], found[16];
            int nv = 0, nf = 0;
            float result[3], t, hit[3], normal[3], cost;
            uint32_t blocking;
            query->MoveAlongSurface(ra, pa, pb, &filter, result, visited, &nv, 16);
            query->Raycast(ra, pa, pb, &filter, &t, hit, normal, visited, &nv, 16);
            query->RaycastCost(ra, pa, pb, &filter, &t, normal, &blocking, &cost);
            query->FindLocalNeighbourhood(ra, pa, 4.0f, &filter, found, nullptr, &nf, 16);
            DestroyNavMeshQueryEngine(query);

            // One member walking across, through the crowd's own engines.
            CrowdSimulation crowd;
            if (ra != 0 && rb != 0 && crowd.Init(2, 2.0f, set, 100))
            {
                CrowdMemberParams params = {};
                params.radius = 0.4f;
                params.height = 2;
                params.maxAcceleration = 8;
                params.maxSpeed = 3.5f;
                params.updateFlags = 0x7F;
                params.avoidancePreset = 4;
                params.walkableMask = 0xFFFFFFFFu;
                const int id = crowd.AddMember(pa, params);
                if (id >= 0 && crowd.RequestMove(id, rb, pb))
                    for (int step = 0; step < 12; ++step)
                        crowd.Update(0.1f, nullptr, nullptr);
            }
        }
        set->ResetOffMeshStates();
    }
    DestroyNavTileSet(set);
    return 0;
}
