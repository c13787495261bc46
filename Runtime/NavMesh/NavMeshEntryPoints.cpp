// The null form: see the header.
#include "Runtime/NavMesh/NavMeshEntryPoints.h"

namespace
{
    class NullNavMeshModule : public INavMeshModule
    {
    public:
        void NavMeshManagerUpdate(INavMeshManager&) override {}
    };

    NullNavMeshModule gNullNavMeshModule;
    // Never null: it starts at the null form, and SetNavMeshModule swaps a null argument for it,
    // so GetNavMeshModule can dereference it unchecked.
    INavMeshModule* gNavMeshModule = &gNullNavMeshModule;
}

INavMeshModule& GetNavMeshModule()
{
    return *gNavMeshModule;
}

void SetNavMeshModule(INavMeshModule* module)
{
    gNavMeshModule = module != nullptr ? module : &gNullNavMeshModule;
}
