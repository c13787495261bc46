// The shell's tests run the engine against the real shell, as the player program does.
#include "Classes/ShellServicesInstall.h"

namespace
{
    const bool kInstalled = (InstallShellServices(), true);
}
