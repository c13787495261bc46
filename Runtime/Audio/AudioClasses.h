#pragma once

// Gives the audio classes' rows of the engine class list their types and start-up callbacks.
void RegisterAudioClasses();
