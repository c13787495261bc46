#pragma once

// Registers the lighting classes (Light, RenderSettings) with their start-up callbacks.
void RegisterLightClasses();
