#pragma once

#include <GLES2/gl2.h>

// How the ES 2.0 device uploads a texture format.
struct UploadFormatGLES20
{
    int format;  // the format uploaded (the texture's own, or its fallback)
    bool isCompressedUpload;
    bool needsDecompression;
};
UploadFormatGLES20 ChooseUploadFormatGLES20(int format);

// GL internal format (linear or sRGB column), pixel format and type of a format; 0 when none.
GLenum GetInternalFormatGLES20(int format, bool sRGB);
GLenum GetPixelFormatGLES20(int format, bool sRGB);
GLenum GetPixelTypeGLES20(int format);
