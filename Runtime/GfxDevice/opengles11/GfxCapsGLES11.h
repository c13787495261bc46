#pragma once

#include "Runtime/GfxDevice/GfxCaps.h"

// Fills the record for the current ES 1.1 context; loads the GL function table first.
void InitGLES11Caps(GfxCaps& caps, const GfxHostInfo& host);
// The record from the loaded table and the extension string as they are (tests inject both).
void FillGLES11Caps(GfxCaps& caps, const GfxHostInfo& host);
