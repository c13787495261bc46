#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Serialize/SerializeTypes.h"

class ImageReference;
class Texture2D;

// PNG of a view (RGB for RGB24 and RGB565 views, RGBA otherwise), rows top-down.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<UInt8>& buffer);

// The two decoders of Texture2D::LoadImage. Each sizes the texture to the image (ARGB32 for
// PNG, RGB24 for JPEG) and writes its rows bottom-up; with `compress` they decode into a
// temporary RGBA buffer of the texture's mip layout instead, handed back in `temporary`
// (freed with FreeDecodeTemporary).
bool LoadPNGIntoTexture(Texture2D& texture, const UInt8* data, size_t size, bool compress, UInt8** temporary);
bool LoadJPEGIntoTexture(Texture2D& texture, const UInt8* data, size_t size, bool compress, UInt8** temporary);
void FreeDecodeTemporary(UInt8** temporary);
