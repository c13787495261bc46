#pragma once

#include "Runtime/GfxDevice/GfxCaps.h"

// Reads the GL strings into the record, prints them and estimates the video memory.
void ReadGLStrings(GfxCaps& caps, int physicalMemoryMB);
// Fills the record for the current ES 2.0 context; loads the GL function table first.
void InitGLES20Caps(GfxCaps& caps, const GfxHostInfo& host);
// The record from the loaded table and the extension string as they are (tests inject both).
void FillGLES20Caps(GfxCaps& caps, const GfxHostInfo& host);
