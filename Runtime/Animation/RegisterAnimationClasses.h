#pragma once

// Fills the rows of legacy animation's classes in the engine's class list with their
// register functions and start-up callbacks. RegisterAllClasses calls it first.
void RegisterAnimationClasses();
