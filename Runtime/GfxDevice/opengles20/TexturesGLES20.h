#pragma once

#include <GLES2/gl2.h>

#include "Runtime/GfxDevice/TexturesGLESCore.h"

// How the device uploads a texture format.
using UploadFormatGLES20 = UploadFormatGLES;
UploadFormatGLES20 ChooseUploadFormatGLES20(int format);

// GL internal format (linear or sRGB column), pixel format and type of a format; 0 when none.
GLenum GetInternalFormatGLES20(int format, bool sRGB);
GLenum GetPixelFormatGLES20(int format, bool sRGB);
GLenum GetPixelTypeGLES20(int format);
