#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

// Hands a packet that came from the master server to the master-server interface; false when
// there is none or the packet is from someone else.
bool DispatchToMasterServer(NetworkKit::Packet& packet);
