#include "Runtime/Network/MasterServerInterface.h"

bool DispatchToMasterServer(NetworkKit::Packet&)
{
    return false;
}
