#pragma once

// Gives the particle classes' rows of the engine class list their types and start-up callbacks.
void RegisterParticleClasses();
