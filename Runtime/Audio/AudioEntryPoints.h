#pragma once

// What the player loop uses of the audio manager (global manager slot 3).
//
// Not built yet: the audio code replaces this pair of files. Until then there is no audio.

void AudioManagerFixedUpdate();
void AudioManagerUpdate();
// Pauses or resumes all audio.
void AudioManagerSetPause(bool pause);
