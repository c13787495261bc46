#pragma once

// Process-wide state is built by registered initialisers instead of static constructors:
// those run before the memory manager is ready and in no guaranteed order. A module's static
// initialisation registers a pair; the player's pre-initialisation runs the initialisers in
// registration order, and the final shut-down runs the clean-ups in reverse order.
//
//   static int s_Registered = RegisterRuntimeInitializeAndCleanup(0, InitializeFoo, CleanupFoo);

typedef void (*RuntimeCallbackFunction)();

// A fixed table of pairs. It is constant-initialised, so registering from any static
// initialiser is safe whatever the order of translation units.
class RuntimeInitializeTable
{
public:
    enum { kMaxPairs = 40 };

    constexpr RuntimeInitializeTable() : m_Initialize(), m_Cleanup(), m_Count(0), m_Initialized(0) {}

    // False, with an error report, once all kMaxPairs entries are taken.
    bool Register(RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup);
    // Runs, in registration order, every initialiser that has not run yet, including those
    // of pairs registered by an initialiser during the pass.
    void ExecuteInitializations();
    // Runs every clean-up from the last registered down to the first.
    void ExecuteCleanups();

    int GetCount() const { return m_Count; }

private:
    RuntimeCallbackFunction m_Initialize[kMaxPairs];
    RuntimeCallbackFunction m_Cleanup[kMaxPairs];
    int m_Count;
    int m_Initialized;
};

// Appends the pair to the process-wide table; answers anchor unchanged.
int RegisterRuntimeInitializeAndCleanup(int anchor, RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup);
void ExecuteRuntimeInitializations();
void ExecuteRuntimeCleanups();
