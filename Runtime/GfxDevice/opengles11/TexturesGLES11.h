#pragma once

#include <GLES/gl.h>

// How the ES 1.1 device uploads a texture format.
struct UploadFormatGLES11
{
    int format;  // the format uploaded (the texture's own, or its fallback)
    bool isCompressedUpload;
    bool needsDecompression;
};
UploadFormatGLES11 ChooseUploadFormatGLES11(int format);

// GL internal format, pixel format and type of a format in the ES 1.1 table; 0 when none.
GLenum GetInternalFormatGLES11(int format);
GLenum GetPixelFormatGLES11(int format);
GLenum GetPixelTypeGLES11(int format);

// The highest GL level the ES 1.1 upload sends: the integer part of ln(size) / ln(2).
int GetMaxUploadLevelGLES11(int maxTextureSize);
