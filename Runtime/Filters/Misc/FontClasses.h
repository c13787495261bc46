#pragma once

// Gives the Font row of the engine class list its type and start-up callbacks.
void RegisterFontClasses();
