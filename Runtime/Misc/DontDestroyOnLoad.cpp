#include "Runtime/Misc/DontDestroyOnLoad.h"

#include "Runtime/BaseClasses/BaseObject.h"

dynamic_array<int>& GetDontDestroyOnLoadList()
{
    // Built on first use, so it is ready whatever the order of static initialisation.
    static dynamic_array<int>* ids = new dynamic_array<int>(kMemDynamicArray);
    return *ids;
}

void DontDestroyOnLoad(Object* object)
{
    GetDontDestroyOnLoadList().push_back(object != nullptr ? object->GetInstanceID() : 0);
}

const int* GetDontDestroyOnLoadIDs(int* count)
{
    const dynamic_array<int>& ids = GetDontDestroyOnLoadList();
    if (count != nullptr)
        *count = int(ids.size());
    return ids.data();
}
