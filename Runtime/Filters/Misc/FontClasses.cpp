/*
 * Hands the engine class list the font's registration, start-up and clean-up functions, with one
 * callback left null.
 */
#include "Runtime/Filters/Misc/FontClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Filters/Misc/Font.h"

void RegisterFontClasses()
{
    SetEngineClassCallbacks(ClassID_Font, &Font::RegisterClass, &Font::InitializeClass, nullptr, &Font::CleanupClass);
}
