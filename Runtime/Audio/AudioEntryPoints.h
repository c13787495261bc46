#pragma once

// What the player loop calls of the audio manager (global manager slot 3); each does nothing
// while no manager is loaded.

void AudioManagerFixedUpdate();
void AudioManagerUpdate();
// Pauses or resumes all audio.
void AudioManagerSetPause(bool pause);
