#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    RuntimeInitializeTable gRuntimeInitializeTable;
}

bool RuntimeInitializeTable::Register(RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup)
{
    if (m_Count >= kMaxPairs)
    {
        ErrorString(FormatString("Too many runtime initialisation and clean-up pairs: the table holds %d; this pair is not registered and will not run.", int(kMaxPairs)));
        return false;
    }
    m_Initialize[m_Count] = initialize;
    m_Cleanup[m_Count] = cleanup;
    ++m_Count;
    return true;
}

void RuntimeInitializeTable::ExecuteInitializations()
{
    // The count is re-read after every call: an initialiser may register further pairs.
    while (m_Initialized < m_Count)
    {
        RuntimeCallbackFunction initialize = m_Initialize[m_Initialized++];
        if (initialize != nullptr)
            initialize();
    }
}

void RuntimeInitializeTable::ExecuteCleanups()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Cleanup[i] != nullptr)
            m_Cleanup[i]();
    }
    m_Initialized = 0;
}

int RegisterRuntimeInitializeAndCleanup(int anchor, RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup)
{
    gRuntimeInitializeTable.Register(initialize, cleanup);
    return anchor;
}

void ExecuteRuntimeInitializations()
{
    gRuntimeInitializeTable.ExecuteInitializations();
}

void ExecuteRuntimeCleanups()
{
    gRuntimeInitializeTable.ExecuteCleanups();
}
