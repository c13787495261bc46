/*
 * Packs a list of textures into one atlas and reports where each one landed. PackTextures removes
 * nulls and repeats, and PackDistinctTextures chooses the format, then places the textures largest
 * first in a tree of AtlasNode cells, growing the atlas or shrinking the textures until all fit.
 * Only then is the atlas allocated and filled, by CopyBlocks when the DXT blocks can be kept and
 * by CopyPixels otherwise. Both copies read the cells through pointers into the tree, so the tree
 * must live until they finish.
 */
#include "Runtime/Graphics/TexturePacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
int RoundUpTo4(int v)
{
    return (v + 3) & ~3;
}

uint32_t NextPow2(uint32_t v)
{
    return NextPowerOfTwo(std::max<uint32_t>(v, 1));
}

struct PackedSize
{
    int width;
    int height;
};

void CopyPixels(Texture2D& atlas, const std::vector<int>& order, Texture2D* const* textures,
                const std::vector<PackedSize>& sizes, const std::vector<AtlasNode*>& leaves, int padding)
{
    // Cleared so that the padding and unused cells hold zero instead of leftover memory.
    std::memset(atlas.GetRawImageData(), 0, atlas.GetRawImageDataSize());
    const int atlasMips = atlas.CountDataMipmaps();
    // Kept outside the loops so that textures and levels share one scratch image.
    Image scratch;
    for (int i : order)
    {
        Texture2D& texture = *textures[i];
        const int levels = std::min(atlasMips, texture.CountDataMipmaps());
        const Rectf& r = leaves[size_t(i)]->rect;
        int x = int(r.x), y = int(r.y);
        // The cell includes the padding and may have a little more to spare, so the copy is also
        // capped at the packed size. A 68-wide cell with padding 2 leaves 66, which is cut to 64
        // for a 64-wide texture.
        int blitW = std::min(std::max(1, int(r.width) - padding), sizes[size_t(i)].width);
        int blitH = std::min(std::max(1, int(r.height) - padding), sizes[size_t(i)].height);
        int srcW = sizes[size_t(i)].width, srcH = sizes[size_t(i)].height;
        for (int k = 0; k < levels; ++k)
        {
            ImageReference level;
            if (atlas.GetImageReference(&level, 0, k))
            {
                const ImageReference dst = level.ClipImage(x, y, blitW, blitH);
                ImageReference src;
                bool have = texture.GetImageReference(&src, 0, k);
                // Taken when the level cannot be referenced directly. ExtractImage is asked for
                // image 0 at each level, and the scratch size, halved per level, sets how large
                // the result is.
                if (!have)
                {
                    scratch.ReformatImage(srcW, srcH, kTexFormatRGBA32);
                    have = texture.ExtractImage(&scratch, 0);
                    src = scratch;
                }
                // Sizes differ when the texture was halved or shrunk to fit, which selects the
                // other blit mode.
                if (have)
                    dst.BlitImage(src, blitW == src.GetWidth() && blitH == src.GetHeight() ? 0 : 2);
            }
            // Runs even if the atlas level was not available, so position and size stay in step
            // with k.
            x /= 2;
            y /= 2;
            blitW /= 2;
            blitH /= 2;
            srcW = std::max(1, srcW / 2);
            srcH = std::max(1, srcH / 2);
        }
    }
}

// Copies whole 4x4 blocks without decoding them. This relies on PackDistinctTextures having kept
// every texture at its own size and placed it on multiples of 4.
void CopyBlocks(Texture2D& atlas, const std::vector<int>& order, Texture2D* const* textures,
                const std::vector<PackedSize>& sizes, const std::vector<AtlasNode*>& leaves)
{
    std::memset(atlas.GetRawImageData(), 0, atlas.GetRawImageDataSize());
    const int atlasFormat = atlas.GetTextureFormat();
    // A DXT1 block takes 8 bytes and a DXT5 block 16.
    const size_t b = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int atlasMips = atlas.CountDataMipmaps();
    for (int i : order)
    {
        Texture2D& texture = *textures[i];
        if (texture.GetRawImageData() == nullptr)
        {
            char message[512];
            std::snprintf(message, sizeof message,
                          "Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled "
                          "in the texture importer advanced settings\n",
                          texture.GetName());
            ReportMessage(message, 0, __FILE__, __LINE__, kReportError, texture.GetInstanceID());
            // The other textures are still copied; this one's cell stays zero.
            continue;
        }
        const int levels = std::min(atlasMips, texture.CountDataMipmaps());
        const Rectf& r = leaves[size_t(i)]->rect;
        int x = int(r.x), y = int(r.y), nw = int(r.width), nh = int(r.height);
        int w = sizes[size_t(i)].width, h = sizes[size_t(i)].height;
        int W = atlas.GetDataWidth(), H = atlas.GetDataHeight();
        const UInt8* src = texture.GetRawImageData();
        const UInt8* srcEnd = src + texture.GetRawImageDataSize();
        UInt8* base = atlas.GetRawImageData();
        UInt8* baseEnd = base + atlas.GetRawImageDataSize();
        const int srcFormat = texture.GetTextureFormat();
        const size_t sb = srcFormat == kTexFormatDXT1 ? 8 : 16;
        for (int k = 0; k < levels; ++k)
        {
            const size_t dstRow = size_t((W + 3) / 4) * b;
            // Texel positions become block positions. In a 128-wide DXT1 atlas a block row is 32 *
            // 8 = 256 bytes, so x = 64, y = 32 starts at 8 * 256 + 16 * 8 = 2176.
            UInt8* dst = base + size_t(y / 4) * dstRow + size_t(x / 4) * b;
            const int blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
            // Never past either buffer, whatever the sizes.
            const bool fits = src + size_t(blocksX) * size_t(blocksY) * sb <= srcEnd &&
                              dst + size_t(blocksY - 1) * dstRow + size_t(blocksX) * b <= baseEnd &&
                              x / 4 + blocksX <= (W + 3) / 4;
            if (fits)
            {
                for (int by = 0; by < blocksY; ++by)
                {
                    const UInt8* s = src + size_t(by) * size_t(blocksX) * sb;
                    UInt8* d = dst + size_t(by) * dstRow;
                    // The formats differ only when a DXT1 texture goes into a DXT5 atlas, since a
                    // single DXT5 input makes the whole atlas DXT5.
                    if (srcFormat == atlasFormat)
                        std::memcpy(d, s, size_t(blocksX) * b);
                    else
                        ExpandDXT1BlocksToDXT5(s, w, 4, d, W);
                }
            }
            // Both pointers move on even when the level was skipped, so the next one starts at its
            // own offset.
            src += CalculateImageSize(w, h, srcFormat);
            base += CalculateImageSize(W, H, atlasFormat);
            // Sides stop at 4 because a smaller level still fills a whole block.
            w = std::max(4, w / 2);
            h = std::max(4, h / 2);
            W = std::max(4, W / 2);
            H = std::max(4, H / 2);
            // The next level is copied only if its corner falls on a block boundary and its cell
            // is still at least one block wide and high. From x = 8 the next level starts at 4,
            // but the one after would start at 2, so copying ends there.
            if ((x / 2) % 4 != 0 || (y / 2) % 4 != 0 || nw < 8 || nh < 8)
                break;
            x /= 2;
            y /= 2;
            nw /= 2;
            nh /= 2;
        }
    }
}
}  // namespace

void AtlasNode::DeleteChildren()
{
    // Each child's destructor deletes its own children, so this frees the whole subtree.
    delete left;
    delete right;
    left = right = nullptr;
}

void AtlasNode::Reset()
{
    // Any leaf pointer handed out earlier is invalid after this. The rectangle is kept, and the
    // caller sets it anew.
    DeleteChildren();
    taken = false;
}

// Finds room depth first, trying the left half before the right. A free cell that is too large is
// split along the side with more to spare, and the search goes on in the left half, which is cut
// to fit. In an empty 256x256 cell with no padding, a 64x64 texture first splits off a 256x64
// strip, then a 64x64 cell inside it, and takes that one.
AtlasNode* AtlasNode::Insert(float w, float h, float pad, bool aligned)
{
    // A split sets both children, so testing one is enough.
    if (left != nullptr)
    {
        if (AtlasNode* leaf = left->Insert(w, h, pad, aligned))
            return leaf;
        return right->Insert(w, h, pad, aligned);
    }
    if (taken)
        return nullptr;
    // The texture needs its size plus one padding; the half texel absorbs rounding in the float
    // rectangles.
    if (rect.width - pad + 0.5f < w || rect.height - pad + 0.5f < h)
        return nullptr;
    const float dw = rect.width - w, dh = rect.height - h;
    // A close fit is taken whole, as the strip left over would be too thin to be useful.
    // Block-aligned packing also accepts up to 3 spare texels per side.
    if ((dw <= 2 * pad && dh <= 2 * pad) || (aligned && dw < 4 && dh < 4))
    {
        taken = true;
        return this;
    }
    left = new AtlasNode();
    right = new AtlasNode();
    if (dw > dh)
    {
        int cw = int(w + pad);
        // The right half has to start on a block boundary. Width 30 with padding 1 gives 31, so
        // the neighbour starts 32 further on.
        if (aligned)
            cw = RoundUpTo4(cw);
        left->rect = Rectf(rect.x, rect.y, w + pad, rect.height);
        right->rect = Rectf(rect.x + float(cw), rect.y, rect.width - float(cw), rect.height);
    }
    else
    {
        int ch = int(h + pad);
        if (aligned)
            ch = RoundUpTo4(ch);
        left->rect = Rectf(rect.x, rect.y, rect.width, h + pad);
        right->rect = Rectf(rect.x, rect.y + float(ch), rect.width, rect.height - float(ch));
    }
    return left->Insert(w, h, pad, aligned);
}

bool PackDistinctTextures(Texture2D& atlas, int sizeLimit, int count, Texture2D* const* textures, Rectf* outRects,
                          int padding, int initOptions)
{
    const int maxSize = std::max(sizeLimit, 8);
    std::vector<PackedSize> sizes(static_cast<size_t>(count));
    // 0 packs as ARGB32 texels, 1 as DXT1 blocks and 2 as DXT5 blocks. Once it is 0 it stays 0,
    // because 2 can only be reached from 1.
    int state = 1;
    bool anyMip = false, anyPlain = false;
    for (int i = 0; i < count; ++i)
    {
        PackedSize s = {textures[i]->GetDataWidth(), textures[i]->GetDataHeight()};
        bool halved = false;
        // Each side is halved on its own, so 4096x512 under a limit of 1024 becomes 1024x512 and
        // is squeezed in one direction.
        while (s.width > maxSize)
            s.width /= 2, halved = true;
        while (s.height > maxSize)
            s.height /= 2, halved = true;
        sizes[size_t(i)] = s;
        const int format = textures[i]->GetTextureFormat();
        // A halved texture must be resampled, which rules out copying its blocks.
        if (halved || (format != kTexFormatDXT1 && format != kTexFormatDXT5))
            state = 0;
        else if (state == 1 && format == kTexFormatDXT5)
            state = 2;
        (textures[i]->HasMipMap() ? anyMip : anyPlain) = true;
    }
    // Textures with and without mip levels cannot share a block copy, so the atlas falls back to
    // texels.
    if (anyMip && anyPlain)
        state = 0;

    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // Larger areas go first, while big cells are still free. The stable sort keeps equal areas in
    // input order, so the same list packs the same way, and the 64-bit product avoids overflow.
    std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) {
        return int64_t(sizes[size_t(a)].width) * sizes[size_t(a)].height >
               int64_t(sizes[size_t(b)].width) * sizes[size_t(b)].height;
    });

    int total = 0;
    for (const PackedSize& s : sizes)
        total += s.width * s.height;
    // Starts from a roughly square guess based on the area. Two 64x64 textures total 8192 texels;
    // the root is about 90, so the width is 128 and the height 8192 / 128 = 64.
    int width = int(std::min<uint32_t>(NextPow2(uint32_t(std::sqrt(float(total)))), uint32_t(maxSize)));
    int height = int(std::min<uint32_t>(NextPow2(uint32_t(total / width)), uint32_t(maxSize)));

    AtlasNode root;
    std::vector<AtlasNode*> leaves(static_cast<size_t>(count), nullptr);
    int shrinkRounds = 0;
    // Each round packs from scratch. A failed round leaves pointers to deleted cells in leaves,
    // but the loop ends only after a round that has replaced them all.
    for (;;)
    {
        root.Reset();
        root.rect = Rectf(0, 0, float(width), float(height));
        bool placed = true;
        for (int i : order)
        {
            leaves[size_t(i)] = root.Insert(float(sizes[size_t(i)].width), float(sizes[size_t(i)].height),
                                            float(padding), state != 0);
            if (leaves[size_t(i)] == nullptr)
            {
                placed = false;
                break;
            }
        }
        if (placed)
            break;
        // At the largest size the textures shrink instead, to three quarters per round, which also
        // ends block copying. Sides below 5 are left alone, and 100 such rounds count as failure.
        if (width == maxSize && height == maxSize)
        {
            for (PackedSize& s : sizes)
                if (s.width >= 5 && s.height >= 5)
                    s.width = s.width * 3 / 4, s.height = s.height * 3 / 4;
            state = 0;
            ++shrinkRounds;
        }
        else if (width == maxSize)
            height *= 2;
        else if (height == maxSize)
            width *= 2;
        else if (width >= height)
            height *= 2;
        else
            width *= 2;
        if (shrinkRounds >= 100)
            return false;
    }

    for (int i = 0; i < count; ++i)
    {
        const float x = leaves[size_t(i)]->rect.x, y = leaves[size_t(i)]->rect.y;
        const float w = float(sizes[size_t(i)].width), h = float(sizes[size_t(i)].height);
        const float fw = float(width), fh = float(height);
        // Uses the packed size and not the cell's, so the padding stays outside the rectangle. A
        // 64-wide texture at x = 64 in a 128-wide atlas gets x 0.5 and width 0.5.
        outRects[i] = Rectf(x / fw, y / fh, (x + w) / fw - x / fw, (y + h) / fh - y / fh);
    }
    const int format = state == 1 ? kTexFormatDXT1 : state == 2 ? kTexFormatDXT5 : kTexFormatARGB32;
    // The rectangles are already written if this fails; PackTextures passes a local array, so its
    // own caller does not see them.
    if (!atlas.InitTexture(width, height, format, (anyMip ? Texture2D::kMipmapMask : 0) | initOptions, 1, 0))
        return false;
    if (state == 0)
        CopyPixels(atlas, order, textures, sizes, leaves, padding);
    else
        CopyBlocks(atlas, order, textures, sizes, leaves);
    return true;
}

bool PackTextures(Texture2D& atlas, int maxAtlasSize, int textureCount, Texture2D* const* textures, Rectf* outRects,
                  int padding, bool finish, bool markNoLongerReadable)
{
    const int limit = std::min(maxAtlasSize, gGraphicsCaps.maxTextureSize);
    std::vector<Texture2D*> distinct;
    // Maps each input to its place in distinct, with -1 for null. The list A, null, B, A gives 0,
    // -1, 1, 0.
    std::vector<int> slot(size_t(std::max(textureCount, 0)), -1);
    for (int i = 0; i < textureCount; ++i)
    {
        if (textures[i] == nullptr)
        {
            outRects[i] = Rectf();
            continue;
        }
        const auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // For a new texture this equals the current count, which is the index push_back gives it
        // next. It must be computed first, because push_back can invalidate the iterator.
        slot[size_t(i)] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    // With nothing but nulls the atlas is not set up again, though the finish step below still
    // runs on it.
    if (!distinct.empty())
    {
        std::vector<Rectf> rects(distinct.size());
        if (!PackDistinctTextures(atlas, limit, int(distinct.size()), distinct.data(), rects.data(), padding,
                                  finish ? 0 : Texture2D::kNoFreeOldData))
            return false;
        for (int i = 0; i < textureCount; ++i)
            if (slot[size_t(i)] >= 0)
                outRects[i] = rects[size_t(slot[size_t(i)])];
    }
    if (finish)
    {
        // The block copy has already brought over mip levels from the sources.
        if (!IsAnyCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.RebuildMipMap();
        if (markNoLongerReadable)
        {
            atlas.SetIsReadable(false);
            atlas.SetIsUnreloadable(false);
        }
        // Comes last so that it sees the rebuilt mip levels and the new readability flags.
        atlas.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    return true;
}
