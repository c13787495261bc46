#pragma once

#include <GLES/gl.h>

#include "Runtime/GfxDevice/TexturesGLESCore.h"

// How the device uploads a texture format.
using UploadFormatGLES11 = UploadFormatGLES;
UploadFormatGLES11 ChooseUploadFormatGLES11(int format);

// GL internal format, pixel format and type of a format in the ES 1.1 table; 0 when none.
GLenum GetInternalFormatGLES11(int format);
GLenum GetPixelFormatGLES11(int format);
GLenum GetPixelTypeGLES11(int format);

// The highest GL level the ES 1.1 upload sends: the integer part of ln(size) / ln(2).
int GetMaxUploadLevelGLES11(int maxTextureSize);
