#pragma once

#include "Runtime/Math/Rect.h"

class Texture2D;

// One cell of the guillotine packing tree: a leaf holds a texture when taken; a split node
// owns both halves.
struct AtlasNode
{
    AtlasNode* left = nullptr;
    AtlasNode* right = nullptr;
    Rectf rect;
    bool taken = false;

    AtlasNode() {}
    ~AtlasNode() { DeleteChildren(); }
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // The leaf that now holds a width x height rectangle (at its smallest corner), or null.
    AtlasNode* Insert(float width, float height, float padding, bool blockAligned);
    void Reset();
    void DeleteChildren();
};

// Packs the distinct textures of the list into the atlas and answers, per input, the
// rectangle it occupies in texture coordinates; null inputs get an empty rectangle. With
// `finish` the atlas gets its mip maps and is uploaded.
bool PackTextures(Texture2D& atlas, int maxAtlasSize, int textureCount, Texture2D* const* textures, Rectf* outRects,
                  int padding, bool finish, bool markNoLongerReadable);
bool PackDistinctTextures(Texture2D& atlas, int sizeLimit, int count, Texture2D* const* textures, Rectf* outRects,
                          int padding, int initOptions);

// The atlas packing other areas call: the distinct non-null textures into the atlas, at most
// the smaller of maxAtlasSize and the device's largest side; rectangles in normalised atlas
// coordinates, a zero one for a null texture. With upload the atlas gets its mip levels
// (unless compressed) and is uploaded. False when packing fails; then only the rectangles of
// null textures were written.
inline bool PackTextureAtlas(Texture2D& atlas, int maxAtlasSize, int textureCount, Texture2D* const* textures, Rectf* outRects,
                             int padding, bool upload, bool markNoLongerReadable)
{
    return PackTextures(atlas, maxAtlasSize, textureCount, textures, outRects, padding, upload, markNoLongerReadable);
}
