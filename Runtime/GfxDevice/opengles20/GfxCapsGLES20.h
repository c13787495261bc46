#pragma once

#include "Runtime/GfxDevice/GfxCaps.h"

// Reads the GL strings into the record, prints them and estimates the video memory. The
// strings come through the given query (the ES 1.1 device's table), else the ES 2.0 table.
typedef const unsigned char* (*GLStringQuery)(unsigned int name);
void ReadGLStrings(GfxCaps& caps, int physicalMemoryMB, GLStringQuery query = nullptr);
// Fills the record for the current ES 2.0 context; loads the GL function table first.
void InitGLES20Caps(GfxCaps& caps, const GfxHostInfo& host);
// The record from the loaded table and the extension string as they are (tests inject both).
void FillGLES20Caps(GfxCaps& caps, const GfxHostInfo& host);
