#pragma once

// Fills the rows of the settings and asset managers' classes (PreloadData, QualitySettings,
// PlayerSettings, BuildSettings, ResourceManager) in the engine's class list; before
// RegisterEngineClassList.
void RegisterMiscClasses();
