// Not built yet: see the header.
#include "Runtime/Audio/AudioEntryPoints.h"

void AudioManagerFixedUpdate() {}
void AudioManagerUpdate() {}
void AudioManagerSetPause(bool) {}
