#pragma once

// Brings up what the builder uses of the engine, once per process: the class registry with
// every engine class, the manager table's class IDs, the class initialisers and the message
// table. The caller has set the main thread and run the runtime initialisers.
void InitializeDataBuilderEngine();
