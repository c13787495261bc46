#pragma once

// Fills the rows of the input library's classes (TimeManager, InputManager) in the engine's
// class list; before RegisterEngineClassList.
void RegisterInputClasses();
