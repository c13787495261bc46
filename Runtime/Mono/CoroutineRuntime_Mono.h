#pragma once

// Installs the managed runtime behind the coroutines (Coroutine.h). The bridge calls it once
// the runtime runs; the core classes it reads are those of the loaded script assemblies.
void InstallMonoCoroutineRuntime();
