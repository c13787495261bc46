// The scanner of the shader-description language, written by hand: at each position the
// longest match among the patterns of the current mode wins, an earlier pattern winning ties,
// exactly as a generated matcher would choose.
#include "External/glazework/Library/GlazeworkScanner.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Shaders/ShaderErrors.h"

// Turns a private copy of a shader description into token kinds, one per call, with the value that
// goes with a token left in a global beside the line count. ScanFromMemory must load the text
// first; ScanGlazeworkToken then repeats ScanStep until a step yields something other than skipped
// input. Words are looked up through an index built once from the keyword table, and a matched row
// can switch the mode that decides how later words are read. Position, mode, error list and string
// allocator are file-level state, so just one scan can be under way at a time.
GlazeworkTokenValue g_GlazeworkTokenValue;
// Counts from 1 and is the line given to the error list. Besides line ends, a #line directive
// changes it, so it need not equal the physical line of the buffer.
int g_GlazeworkLine = 1;

namespace
{
// The result of a keyword match: the token kind to return, the number stored as its value, and the
// mode to enter afterwards.
struct Keyword
{
    // Must be lower case because just the input side is folded before comparing; a capital letter
    // here would never match.
    const char* word;  // lower case
    int token;
    int value;
    int nextMode;  // -1: stay
};

// Rows in table order, each with the modes it is active in.
enum
{
    // "color" is left out of this group and has rows of its own, because after "bind" it names a
    // target (kTokBIND_TARGET, 2) instead of giving kTokCOLOR.
    kCommon = (1 << kScanMain) | (1 << kScanTexGenMode) | (1 << kScanBindTarget),
    kTexture = (1 << kScanMain) | (1 << kScanTextureBlock)
};

struct KeywordRow
{
    Keyword keyword;
    // A bit set with one bit per mode, tested as 1 << mode, so the number of modes must fit in an
    // unsigned.
    unsigned modes;
};

// The same word may have several rows as long as their modes differ. "off" is kTokOFF in the
// common modes but kTokFOG_MODE with value 0 inside a fog block, and "true" after "ztest" is a
// comparison with value 4, the same as "lequal". If two rows with the same word shared a mode, the
// later one would never be chosen there.
const KeywordRow kRows[] = {
    {{"properties", kTokPROPERTIES, 0, -1}, kCommon},
    {{"range", kTokRANGE, 0, -1}, kCommon},
    {{"bindchannels", kTokBINDCHANNELS, 0, -1}, kCommon},
    {{"tags", kTokTAGS, 0, -1}, kCommon},
    {{"lod", kTokLOD, 0, -1}, kCommon},
    {{"shader", kTokSHADER, 0, -1}, kCommon},
    {{"subshader", kTokSUBSHADER, 0, -1}, kCommon},
    {{"category", kTokCATEGORY, 0, -1}, kCommon},
    {{"fallback", kTokFALLBACK, 0, -1}, kCommon},
    {{"dependency", kTokDEPENDENCY, 0, -1}, kCommon},
    {{"customeditor", kTokCUSTOMEDITOR, 0, -1}, kCommon},
    {{"separatespecular", kTokSEPARATESPECULAR, 0, -1}, kCommon},
    {{"offset", kTokOFFSET, 0, -1}, kCommon},
    {{"name", kTokNAME, 0, -1}, kCommon},
    {{"zwrite", kTokZWRITE, 0, -1}, kCommon},
    {{"alphatomask", kTokALPHATOMASK, 0, -1}, kCommon},
    {{"cull", kTokCULL, 0, -1}, kCommon},
    {{"material", kTokMATERIAL, 0, -1}, kCommon},
    {{"ambient", kTokAMBIENT, 0, -1}, kCommon},
    {{"diffuse", kTokDIFFUSE, 0, -1}, kCommon},
    {{"specular", kTokSPECULAR, 0, -1}, kCommon},
    {{"emission", kTokEMISSION, 0, -1}, kCommon},
    {{"shininess", kTokSHININESS, 0, -1}, kCommon},
    {{"blend", kTokBLEND, 0, -1}, kCommon},
    {{"blendop", kTokBLENDOP, 0, -1}, kCommon},
    {{"lighting", kTokLIGHTING, 0, -1}, kCommon},
    {{"pass", kTokPASS, 0, -1}, kCommon},
    {{"grabpass", kTokGRABPASS, 0, -1}, kCommon},
    {{"usepass", kTokUSEPASS, 0, -1}, kCommon},
    {{"program", kTokPROGRAM, 0, -1}, kCommon},
    {{"subprogram", kTokSUBPROGRAM, 0, -1}, kCommon},
    {{"bind", kTokBIND, 0, kScanBindTarget}, kCommon},
    {{"on", kTokON, 0, -1}, kCommon},
    {{"true", kTokON, 0, -1}, kCommon},
    {{"off", kTokOFF, 0, -1}, kCommon},
    {{"false", kTokOFF, 0, -1}, kCommon},
    {{"ztest", kTokZTEST, 0, kScanCompareFunction}, kCommon},
    {{"alphatest", kTokALPHATEST, 0, kScanCompareFunction}, kCommon},
    {{"fog", kTokFOG, 0, kScanFogBlock}, kCommon},
    {{"stencil", kTokSTENCIL, 0, kScanStencilBlock}, kCommon},
    {{"colormask", kTokCOLORMASK, 0, kScanColorMaskBits}, kCommon},
    {{"colormaterial", kTokCOLORMATERIAL, 0, kScanColorMaterialMode}, kCommon},
    {{"front", kTokCULL_MODE, 1, -1}, kCommon},
    {{"back", kTokCULL_MODE, 2, -1}, kCommon},
    {{"zero", kTokBLEND_FACTOR, 0, -1}, kCommon},
    {{"one", kTokBLEND_FACTOR, 1, -1}, kCommon},
    {{"dstcolor", kTokBLEND_FACTOR, 2, -1}, kCommon},
    {{"srccolor", kTokBLEND_FACTOR, 3, -1}, kCommon},
    {{"oneminusdstcolor", kTokBLEND_FACTOR, 4, -1}, kCommon},
    {{"srcalpha", kTokBLEND_FACTOR, 5, -1}, kCommon},
    {{"oneminussrccolor", kTokBLEND_FACTOR, 6, -1}, kCommon},
    {{"dstalpha", kTokBLEND_FACTOR, 7, -1}, kCommon},
    {{"oneminusdstalpha", kTokBLEND_FACTOR, 8, -1}, kCommon},
    {{"srcalphasaturate", kTokBLEND_FACTOR, 9, -1}, kCommon},
    {{"oneminussrcalpha", kTokBLEND_FACTOR, 10, -1}, kCommon},
    {{"constantcolor", kTokBLEND_FACTOR, 1, -1}, kCommon},
    {{"constantalpha", kTokBLEND_FACTOR, 1, -1}, kCommon},
    {{"oneminusconstantcolor", kTokBLEND_FACTOR, 0, -1}, kCommon},
    {{"oneminusconstantalpha", kTokBLEND_FACTOR, 0, -1}, kCommon},
    {{"add", kTokBLEND_OP, 0, -1}, kCommon},
    {{"sub", kTokBLEND_OP, 1, -1}, kCommon},
    {{"revsub", kTokBLEND_OP, 2, -1}, kCommon},
    {{"min", kTokBLEND_OP, 3, -1}, kCommon},
    {{"max", kTokBLEND_OP, 4, -1}, kCommon},
    {{"color", kTokCOLOR, 0, -1}, (1 << kScanMain) | (1 << kScanTexGenMode)},
    {{"settexture", kTokSETTEXTURE, 0, kScanTextureBlock}, kTexture},
    {{"2d", kTokTEXTURE_DIMENSION, 2, kScanTextureBlock}, kTexture},
    {{"3d", kTokTEXTURE_DIMENSION, 3, kScanTextureBlock}, kTexture},
    {{"cube", kTokTEXTURE_DIMENSION, 4, kScanTextureBlock}, kTexture},
    {{"rect", kTokTEXTURE_DIMENSION, 2, kScanTextureBlock}, kTexture},
    {{"any", kTokTEXTURE_DIMENSION, 5, kScanTextureBlock}, kTexture},
    {{"float", kTokFLOAT, 0, -1}, kTexture},
    {{"vector", kTokVECTOR, 0, -1}, kTexture},
    {{"matrix", kTokMATRIX, 0, -1}, kTexture},
    {{"keywords", kTokKEYWORDS, 0, -1}, kTexture},
    {{"constbuffer", kTokCONSTBUFFER, 0, -1}, kTexture},
    {{"bindcb", kTokBINDCB, 0, -1}, kTexture},
    {{"setbuffer", kTokSETBUFFER, 0, -1}, kTexture},
    {{"never", kTokCOMPARE_FUNC, 1, kScanMain}, 1 << kScanCompareFunction},
    {{"less", kTokCOMPARE_FUNC, 2, kScanMain}, 1 << kScanCompareFunction},
    {{"equal", kTokCOMPARE_FUNC, 3, kScanMain}, 1 << kScanCompareFunction},
    {{"lequal", kTokCOMPARE_FUNC, 4, kScanMain}, 1 << kScanCompareFunction},
    {{"greater", kTokCOMPARE_FUNC, 5, kScanMain}, 1 << kScanCompareFunction},
    {{"notequal", kTokCOMPARE_FUNC, 6, kScanMain}, 1 << kScanCompareFunction},
    {{"gequal", kTokCOMPARE_FUNC, 7, kScanMain}, 1 << kScanCompareFunction},
    {{"always", kTokCOMPARE_FUNC, 8, kScanMain}, 1 << kScanCompareFunction},
    {{"true", kTokCOMPARE_FUNC, 4, kScanMain}, 1 << kScanCompareFunction},
    {{"false", kTokOFF, 0, kScanMain}, 1 << kScanCompareFunction},
    {{"off", kTokOFF, 0, kScanMain}, 1 << kScanCompareFunction},
    {{"color", kTokCOLOR, 0, -1}, 1 << kScanFogBlock},
    {{"mode", kTokMODE, 0, -1}, 1 << kScanFogBlock},
    {{"density", kTokDENSITY, 0, -1}, 1 << kScanFogBlock},
    {{"range", kTokRANGE, 0, -1}, 1 << kScanFogBlock},
    {{"off", kTokFOG_MODE, 0, -1}, 1 << kScanFogBlock},
    {{"linear", kTokFOG_MODE, 1, -1}, 1 << kScanFogBlock},
    {{"exp", kTokFOG_MODE, 2, -1}, 1 << kScanFogBlock},
    {{"exp2", kTokFOG_MODE, 3, -1}, 1 << kScanFogBlock},
    {{"global", kTokFOG_MODE, -1, -1}, 1 << kScanFogBlock},
    {{"ref", kTokREF, 0, -1}, 1 << kScanStencilBlock},
    {{"readmask", kTokREADMASK, 0, -1}, 1 << kScanStencilBlock},
    {{"writemask", kTokWRITEMASK, 0, -1}, 1 << kScanStencilBlock},
    {{"comp", kTokCOMP, 0, -1}, 1 << kScanStencilBlock},
    {{"compfront", kTokCOMPFRONT, 0, -1}, 1 << kScanStencilBlock},
    {{"compback", kTokCOMPBACK, 0, -1}, 1 << kScanStencilBlock},
    {{"never", kTokSTENCIL_COMPARE, 1, -1}, 1 << kScanStencilBlock},
    {{"less", kTokSTENCIL_COMPARE, 2, -1}, 1 << kScanStencilBlock},
    {{"equal", kTokSTENCIL_COMPARE, 3, -1}, 1 << kScanStencilBlock},
    {{"lequal", kTokSTENCIL_COMPARE, 4, -1}, 1 << kScanStencilBlock},
    {{"greater", kTokSTENCIL_COMPARE, 5, -1}, 1 << kScanStencilBlock},
    {{"notequal", kTokSTENCIL_COMPARE, 6, -1}, 1 << kScanStencilBlock},
    {{"gequal", kTokSTENCIL_COMPARE, 7, -1}, 1 << kScanStencilBlock},
    {{"always", kTokSTENCIL_COMPARE, 8, -1}, 1 << kScanStencilBlock},
    {{"pass", kTokSTENCIL_PASS, 0, -1}, 1 << kScanStencilBlock},
    {{"fail", kTokFAIL, 0, -1}, 1 << kScanStencilBlock},
    {{"zfail", kTokZFAIL, 0, -1}, 1 << kScanStencilBlock},
    {{"passfront", kTokPASSFRONT, 0, -1}, 1 << kScanStencilBlock},
    {{"failfront", kTokFAILFRONT, 0, -1}, 1 << kScanStencilBlock},
    {{"zfailfront", kTokZFAILFRONT, 0, -1}, 1 << kScanStencilBlock},
    {{"passback", kTokPASSBACK, 0, -1}, 1 << kScanStencilBlock},
    {{"failback", kTokFAILBACK, 0, -1}, 1 << kScanStencilBlock},
    {{"zfailback", kTokZFAILBACK, 0, -1}, 1 << kScanStencilBlock},
    {{"keep", kTokSTENCIL_OP, 0, -1}, 1 << kScanStencilBlock},
    {{"zero", kTokSTENCIL_OP, 1, -1}, 1 << kScanStencilBlock},
    {{"replace", kTokSTENCIL_OP, 2, -1}, 1 << kScanStencilBlock},
    {{"incrsat", kTokSTENCIL_OP, 3, -1}, 1 << kScanStencilBlock},
    {{"decrsat", kTokSTENCIL_OP, 4, -1}, 1 << kScanStencilBlock},
    {{"invert", kTokSTENCIL_OP, 5, -1}, 1 << kScanStencilBlock},
    {{"incrwrap", kTokSTENCIL_OP, 6, -1}, 1 << kScanStencilBlock},
    {{"decrwrap", kTokSTENCIL_OP, 7, -1}, 1 << kScanStencilBlock},
    {{"emission", kTokCOLOR_MATERIAL_MODE, 1, kScanMain}, 1 << kScanColorMaterialMode},
    {{"ambientanddiffuse", kTokCOLOR_MATERIAL_MODE, 2, kScanMain}, 1 << kScanColorMaterialMode},
    {{"bind", kTokBIND, 0, -1}, 1 << kScanTextureBlock},
    {{"constantcolor", kTokCONSTANTCOLOR, 0, -1}, 1 << kScanTextureBlock},
    {{"combine", kTokCOMBINE, 0, -1}, 1 << kScanTextureBlock},
    {{"one", kTokONE, 0, -1}, 1 << kScanTextureBlock},
    {{"quad", kTokQUAD, 0, -1}, 1 << kScanTextureBlock},
    {{"double", kTokDOUBLE, 0, -1}, 1 << kScanTextureBlock},
    {{"lerp", kTokLERP, 0, -1}, 1 << kScanTextureBlock},
    {{"dot3", kTokDOT3, 0, -1}, 1 << kScanTextureBlock},
    {{"dot3rgba", kTokDOT3RGBA, 0, -1}, 1 << kScanTextureBlock},
    {{"lightmapmode", kTokLIGHTMAPMODE, 0, -1}, 1 << kScanTextureBlock},
    {{"texgen", kTokTEXGEN, 0, kScanTexGenMode}, 1 << kScanTextureBlock},
    {{"previous", kTokCOMBINER_SOURCE, 0, -1}, 1 << kScanTextureBlock},
    {{"texture", kTokCOMBINER_SOURCE, 1, -1}, 1 << kScanTextureBlock},
    {{"constant", kTokCOMBINER_SOURCE, 2, -1}, 1 << kScanTextureBlock},
    {{"primary", kTokCOMBINER_SOURCE, 3, -1}, 1 << kScanTextureBlock},
    {{"previous alpha", kTokCOMBINER_SOURCE, 4, -1}, 1 << kScanTextureBlock},
    {{"texture alpha", kTokCOMBINER_SOURCE, 5, -1}, 1 << kScanTextureBlock},
    {{"constant alpha", kTokCOMBINER_SOURCE, 6, -1}, 1 << kScanTextureBlock},
    {{"primary alpha", kTokCOMBINER_SOURCE, 7, -1}, 1 << kScanTextureBlock},
    {{"spheremap", kTokTEXGEN_MODE, 1, kScanTextureBlock}, 1 << kScanTexGenMode},
    {{"objectlinear", kTokTEXGEN_MODE, 2, kScanTextureBlock}, 1 << kScanTexGenMode},
    {{"eyelinear", kTokTEXGEN_MODE, 3, kScanTextureBlock}, 1 << kScanTexGenMode},
    {{"cubereflect", kTokTEXGEN_MODE, 4, kScanTextureBlock}, 1 << kScanTexGenMode},
    {{"cubenormal", kTokTEXGEN_MODE, 5, kScanTextureBlock}, 1 << kScanTexGenMode},
    {{"vertex", kTokBIND_TARGET, 1, kScanMain}, 1 << kScanBindTarget},
    {{"color", kTokBIND_TARGET, 2, kScanMain}, 1 << kScanBindTarget},
    {{"color0", kTokBIND_TARGET, 2, kScanMain}, 1 << kScanBindTarget},
    {{"normal", kTokBIND_TARGET, 3, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord", kTokBIND_TARGET, 4, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord0", kTokBIND_TARGET, 5, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord1", kTokBIND_TARGET, 6, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord2", kTokBIND_TARGET, 7, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord3", kTokBIND_TARGET, 8, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord4", kTokBIND_TARGET, 9, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord5", kTokBIND_TARGET, 10, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord6", kTokBIND_TARGET, 11, kScanMain}, 1 << kScanBindTarget},
    {{"texcoord7", kTokBIND_TARGET, 12, kScanMain}, 1 << kScanBindTarget},
    {{"attr0", kTokBIND_TARGET, 13, kScanMain}, 1 << kScanBindTarget},
    {{"attr1", kTokBIND_TARGET, 14, kScanMain}, 1 << kScanBindTarget},
    {{"attr2", kTokBIND_TARGET, 15, kScanMain}, 1 << kScanBindTarget},
    {{"attr3", kTokBIND_TARGET, 16, kScanMain}, 1 << kScanBindTarget},
    {{"attr4", kTokBIND_TARGET, 17, kScanMain}, 1 << kScanBindTarget},
    {{"attr5", kTokBIND_TARGET, 18, kScanMain}, 1 << kScanBindTarget},
    {{"attr6", kTokBIND_TARGET, 19, kScanMain}, 1 << kScanBindTarget},
    {{"attr7", kTokBIND_TARGET, 20, kScanMain}, 1 << kScanBindTarget},
    {{"attr8", kTokBIND_TARGET, 21, kScanMain}, 1 << kScanBindTarget},
    {{"attr9", kTokBIND_TARGET, 22, kScanMain}, 1 << kScanBindTarget},
    {{"attr10", kTokBIND_TARGET, 23, kScanMain}, 1 << kScanBindTarget},
    {{"attr11", kTokBIND_TARGET, 24, kScanMain}, 1 << kScanBindTarget},
    {{"attr12", kTokBIND_TARGET, 25, kScanMain}, 1 << kScanBindTarget},
    {{"attr13", kTokBIND_TARGET, 26, kScanMain}, 1 << kScanBindTarget},
    {{"attr14", kTokBIND_TARGET, 27, kScanMain}, 1 << kScanBindTarget},
    {{"attr15", kTokBIND_TARGET, 28, kScanMain}, 1 << kScanBindTarget},
};

// Per mode and lower-cased first byte, the rows that may match, in table order.
struct KeywordIndex
{
    // The entries point into kRows, which is constant and lives as long as the program, so they
    // never dangle.
    std::vector<const Keyword*> byFirst[kScanModeCount][256];
    KeywordIndex()
    {
        // Walking the rows in the outer loop keeps each list in table order, which MatchKeyword
        // relies on to settle ties.
        for (const KeywordRow& row : kRows)
            for (int m = 0; m < kScanModeCount; ++m)
                if (row.modes & (1u << m))
                {
                    const unsigned char first = static_cast<unsigned char>(row.keyword.word[0]);
                    byFirst[m][first].push_back(&row.keyword);
                    // A word starting with a letter is filed under both cases, so the lookup can
                    // use the raw input byte: "blend" is found from 'b' and from 'B'. Words such
                    // as "2d" start with a digit and need one slot.
                    if (first >= 'a' && first <= 'z')
                        byFirst[m][first - 'a' + 'A'].push_back(&row.keyword);
                }
    }
};

const KeywordIndex& GetKeywordIndex()
{
    // Built on the first call and shared by all later ones; initialisation of a local static is
    // thread-safe in C++11 and later.
    static const KeywordIndex index;
    return index;
}

// Folds A to Z alone and ignores the locale, so bytes above 127 pass through unchanged.
inline char LowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
// '#' counts as a letter here, which lets "#line" be measured as one identifier and then compared
// with the directive names.
inline bool IsIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#';
}
inline bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// '0' is accepted along with the channel letters so that a mask can say that no channel is
// written.
inline bool IsMaskChar(char c)
{
    switch (c)
    {
    case 'r': case 'g': case 'b': case 'a': case 'R': case 'G': case 'B': case 'A': case '0':
        return true;
    default:
        return false;
    }
}

// The state of the current scan. It has no destructor, so the buffer must be freed before the
// object is overwritten, as DeleteScanBuffer does.
struct Scanner
{
    // Owned, allocated with malloc and two bytes longer than length; null when nothing is loaded.
    char* buffer = nullptr;
    size_t length = 0;
    size_t pos = 0;
    // Carried over from token to token; a keyword, a colour mask or a closing brace changes it.
    int mode = kScanMain;
    // Once set, each further request for a token gives 0 until the scanner state is reset.
    bool ended = false;
};

Scanner gScanner;
// Not owned. While it is null, messages are dropped but scanning behaves the same.
ShaderErrors* gErrors = nullptr;
// Not owned. Null means that token text comes from malloc.
BaseAllocator* gStrings = nullptr;

// Allows look-ahead past the end by giving '\0' there. A real zero byte in the text looks the
// same, so code that must tell them apart also compares the position with length.
inline char At(size_t p)
{
    return p < gScanner.length ? gScanner.buffer[p] : '\0';
}

void RaiseLine()
{
    // Goes through unsigned because signed overflow is undefined, and "#line" can set the count as
    // high as 2147483647.
    g_GlazeworkLine = int(unsigned(g_GlazeworkLine) + 1u);
}

// The value the digits give: a double accumulated digit by digit, fraction digits weighted by
// a factor that starts at 0.1; the sign applied, rounded to float.
float NumberValue(const char* text, size_t length)
{
    size_t i = 0;
    bool negative = false;
    // The caller passes a span already checked by MatchNumber, so a sign can only be the first
    // character.
    if (i < length && text[i] == '-')
    {
        negative = true;
        ++i;
    }
    double value = 0.0;
    for (; i < length && IsDigit(text[i]); ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < length && text[i] == '.')
    {
        ++i;
        // For "1.25" the sum is 1 + 2 * 0.1 + 5 * 0.01. The factor is itself rounded at each step,
        // so a long fraction may differ in its last bits from what strtod would give.
        double factor = 0.1;
        for (; i < length && IsDigit(text[i]); ++i)
        {
            value += (text[i] - '0') * factor;
            factor *= 0.1;
        }
    }
    return float(negative ? -value : value);
}

// Returns the length of the number at p, or 0. "5", "5.", "-2.5" and "-.5" are accepted; a lone
// "-" or "." is not. There is no exponent form, so "1e3" is the number 1 followed by the
// identifier "e3", and as the sign belongs to the number, "1-2" scans as 1 and then -2.
size_t MatchNumber(size_t p)
{
    const size_t start = p;
    if (At(p) == '-')
        ++p;
    if (IsDigit(At(p)))
    {
        while (IsDigit(At(p)))
            ++p;
        if (At(p) == '.')
        {
            ++p;
            while (IsDigit(At(p)))
                ++p;
        }
        return p - start;
    }
    // Without leading digits, a digit must follow the point; otherwise the point is left to be
    // returned as a plain character.
    if (At(p) == '.' && IsDigit(At(p + 1)))
    {
        ++p;
        while (IsDigit(At(p)))
            ++p;
        return p - start;
    }
    return 0;
}

// Returns 0 when no identifier starts at p. Digits are allowed after the first character only.
size_t MatchIdentifier(size_t p)
{
    if (!IsIdentStart(At(p)))
        return 0;
    size_t n = 1;
    while (IsIdentChar(At(p + n)))
        ++n;
    return n;
}

// Finds the longest keyword of the current mode that is a prefix of the text at p; "blendop" gives
// 7 characters and beats "blend" with 5. Word ends are not checked here: for "colored" this
// reports "color", and ScanStep then prefers the 7-character identifier. With no match it returns
// null and sets the length to 0.
const Keyword* MatchKeyword(size_t p, size_t* outLength)
{
    const std::vector<const Keyword*>& candidates =
        GetKeywordIndex().byFirst[gScanner.mode][static_cast<unsigned char>(At(p))];
    const Keyword* best = nullptr;
    size_t bestLength = 0;
    for (const Keyword* k : candidates)
    {
        size_t n = 0;
        // The table word's terminator ends the loop, so an entry with a blank in it, such as
        // "texture alpha", is compared like any other and needs exactly one space in the input.
        while (k->word[n] != '\0' && p + n < gScanner.length && LowerASCII(gScanner.buffer[p + n]) == k->word[n])
            ++n;
        // The strict comparison keeps the earlier row when lengths are equal.
        if (k->word[n] == '\0' && n > bestLength)
        {
            best = k;
            bestLength = n;
        }
    }
    *outLength = bestLength;
    return best;
}

// The word must be given in lower case, and p + n must not pass the end of the buffer, since the
// bytes are read without a bounds check.
bool EqualsIgnoreCase(size_t p, size_t n, const char* word)
{
    if (std::strlen(word) != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (LowerASCII(gScanner.buffer[p + i]) != word[i])
            return false;
    return true;
}

// Returns 0, the kind that stands for end of input, so a caller can fail with a single return
// statement.
int EndInput()
{
    gScanner.ended = true;
    return 0;
}

// Stores a fresh copy of the text as the token's value. The next text token overwrites the pointer
// without freeing it, so whoever takes the token must also take charge of the string. On failure
// the error is already reported and the caller ends the input.
bool SetText(size_t start, size_t n)
{
    g_GlazeworkTokenValue.text = AllocateGlazeworkString(gScanner.buffer + start, n);
    if (g_GlazeworkTokenValue.text == nullptr)
    {
        ReportParseError("memory exhausted");
        return false;
    }
    return true;
}

int ReadLineDirective()
{
    std::string digits;
    for (;;)
    {
        if (gScanner.pos >= gScanner.length || gScanner.buffer[gScanner.pos] == '\0')
        {
            ReportParseError("EOF in #LINE directive");
            return EndInput();
        }
        const char c = gScanner.buffer[gScanner.pos++];
        if (c == ' ' || c == '\t')
            continue;
        if (IsDigit(c) && digits.size() < 255)
        {
            digits.push_back(c);
            continue;
        }
        break;
    }
    long long value = 0;
    for (char d : digits)
    {
        value = value * 10 + (d - '0');
        // Checked after each digit: value is at most 2147483647 before the multiplication, so the
        // long long cannot overflow however many digits were collected. Larger numbers are held at
        // that maximum.
        if (value > 2147483647LL)
        {
            value = 2147483647LL;
            break;
        }
    }
    g_GlazeworkLine = int(value);
    // -1 tells ScanGlazeworkToken that no token was made and that it should go on.
    return -1;
}

// Takes the rest of the line as the message of "#warning" or "#error" and adds it to the error
// list. Neither stops the scan: both return -1 and scanning goes on with the next line. An empty
// message, or one cut off by the end of the text, is a parse error that ends the input.
int ReadDirectiveMessage(bool warning)
{
    const char* notTerminated = warning ? "#warning not terminated" : "#error not terminated";
    while (gScanner.pos < gScanner.length && (gScanner.buffer[gScanner.pos] == ' ' || gScanner.buffer[gScanner.pos] == '\t'))
        ++gScanner.pos;
    const char first = At(gScanner.pos);
    if (gScanner.pos >= gScanner.length || first == '\r' || first == '\n' || first == '\0')
    {
        ReportParseError(notTerminated);
        return EndInput();
    }
    const size_t start = gScanner.pos;
    for (;;)
    {
        if (gScanner.pos >= gScanner.length || gScanner.buffer[gScanner.pos] == '\0')
        {
            ReportParseError(notTerminated);
            return EndInput();
        }
        const char c = gScanner.buffer[gScanner.pos];
        if (c == '\r' || c == '\n')
            break;
        ++gScanner.pos;
    }
    const std::string text(gScanner.buffer + start, gScanner.pos - start);
    ++gScanner.pos;  // the line end that closes it, not counted
    // Added directly, not through ReportParseError, so the message keeps its own wording without
    // the "Parse error: " prefix and can be marked as a warning.
    if (gErrors)
        gErrors->AddShaderError(text, g_GlazeworkLine, warning);
    return -1;
}

int SkipBlockComment()
{
    int depth = 1;
    for (;;)
    {
        if (gScanner.pos >= gScanner.length || gScanner.buffer[gScanner.pos] == '\0')
        {
            ReportParseError("Block comment not closed (EOF in comment)");
            return EndInput();
        }
        const char c = gScanner.buffer[gScanner.pos++];
        if (c == '\n')
            RaiseLine();
        else if (c == '\r')
        {
            RaiseLine();
            // A carriage return and the line feed after it are one line end; without this step the
            // line feed would be counted again on the next turn.
            if (At(gScanner.pos) == '\n' && gScanner.pos < gScanner.length)
                ++gScanner.pos;
        }
        else if (c == '/')
        {
            if (At(gScanner.pos) == '*' && gScanner.pos < gScanner.length)
            {
                ++gScanner.pos;
                ++depth;
            }
        }
        else if (c == '*')
        {
            if (At(gScanner.pos) == '/' && gScanner.pos < gScanner.length)
            {
                ++gScanner.pos;
                if (--depth == 0)
                    return -1;
            }
        }
    }
}

// Names the pattern that currently leads in ScanStep. Priority comes from the order of the offer
// calls, not from the order of these values.
enum Winner
{
    kWinNone,
    kWinKeyword,
    kWinMask,
    kWinBracket,
    kWinNumber,
    kWinDirective,
    kWinIdentifier,
    kWinString,
    kWinBlanks,
    kWinLineComment,
    kWinLineEnd,
    kWinBlockComment,
    kWinChar
};

// One step: a token kind, or -1 when something was skipped.
int ScanStep()
{
    // The caller has made sure that a buffer exists and that the position is inside it, so this
    // byte can be read without At.
    const size_t p = gScanner.pos;
    const char c = gScanner.buffer[p];

    // This mode knows no pattern but its keywords. Any other byte is dropped one at a time until
    // "emission" or "ambientanddiffuse" appears, and the keyword then leaves the mode.
    if (gScanner.mode == kScanColorMaterialMode)
    {
        size_t n = 0;
        const Keyword* k = MatchKeyword(p, &n);
        if (k == nullptr)
        {
            ++gScanner.pos;
            return -1;
        }
        gScanner.pos += n;
        // Assigned without testing for -1, so each table row active in this mode has to name a
        // real next mode.
        gScanner.mode = k->nextMode;
        g_GlazeworkTokenValue.intValue = k->value;
        return k->token;
    }

    Winner winner = kWinNone;
    size_t best = 0;
    auto offer = [&](Winner w, size_t n) {
        // A strict comparison makes the first offer win a tie: "blend" has length 5 both as
        // keyword and as identifier, and the keyword is offered first. It also means that an offer
        // of length 0 never wins, so keyword is not null when kWinKeyword is the winner.
        if (n > best)
        {
            best = n;
            winner = w;
        }
    };

    size_t keywordLength = 0;
    const Keyword* keyword = MatchKeyword(p, &keywordLength);
    offer(kWinKeyword, keywordLength);
    // Offered before numbers and identifiers, so "0" and "RGB" are read as masks here. "Red" is
    // still an identifier, with 3 characters against the 1 that fits a mask.
    if (gScanner.mode == kScanColorMaskBits)
    {
        size_t n = 0;
        while (p + n < gScanner.length && IsMaskChar(gScanner.buffer[p + n]))
            ++n;
        offer(kWinMask, n);
    }
    const size_t identLength = MatchIdentifier(p);
    if (c == '[')
    {
        const size_t n = MatchIdentifier(p + 1);
        // The name must touch both brackets. "[Name]" has a name of 4 and a total length of 6;
        // with a blank inside, the '[' comes out as a single character.
        if (n > 0 && At(p + 1 + n) == ']' && p + 1 + n < gScanner.length)
            offer(kWinBracket, n + 2);
    }
    offer(kWinNumber, MatchNumber(p));
    int directive = 0;
    if (c == '#')
    {
        // The whole identifier is compared, so "#lines" or "#line5" is an ordinary identifier and
        // not a directive.
        if (EqualsIgnoreCase(p, identLength, "#line"))
            directive = 1;
        else if (EqualsIgnoreCase(p, identLength, "#warning"))
            directive = 2;
        else if (EqualsIgnoreCase(p, identLength, "#error"))
            directive = 3;
        // Has the same length as the identifier offered next, so it must come first to win.
        if (directive)
            offer(kWinDirective, identLength);
    }
    offer(kWinIdentifier, identLength);
    if (c == '"')
    {
        // A string runs to the next quote, across line ends, and has no escape sequences. With no
        // closing quote, the opening one is returned as a single character.
        const void* close = std::memchr(gScanner.buffer + p + 1, '"', gScanner.length - p - 1);
        if (close)
            offer(kWinString, size_t(static_cast<const char*>(close) - (gScanner.buffer + p)) + 1);
    }
    if (c == ' ' || c == '\t')
    {
        size_t n = 0;
        while (p + n < gScanner.length && (gScanner.buffer[p + n] == ' ' || gScanner.buffer[p + n] == '\t'))
            ++n;
        offer(kWinBlanks, n);
    }
    if (c == '/' && At(p + 1) == '/' && p + 1 < gScanner.length)
    {
        size_t n = 2;
        // Stops in front of the line end, which the next step then matches and counts.
        while (p + n < gScanner.length && gScanner.buffer[p + n] != '\r' && gScanner.buffer[p + n] != '\n')
            ++n;
        offer(kWinLineComment, n);
    }
    if (c == '\r' || c == '\n')
    {
        const char d = At(p + 1);
        // Either order of the two characters makes one line end, while "\n\n" is two.
        const bool pair = p + 1 < gScanner.length && ((c == '\r' && d == '\n') || (c == '\n' && d == '\r'));
        offer(kWinLineEnd, pair ? 2 : 1);
    }
    if (c == '/' && At(p + 1) == '*' && p + 1 < gScanner.length)
        offer(kWinBlockComment, 2);
    // Fits any byte, so there is a winner of at least one character and each step moves forward.
    offer(kWinChar, 1);

    // Moved before the switch because the directive and comment readers continue from this
    // position.
    gScanner.pos = p + best;
    switch (winner)
    {
    case kWinKeyword:
        if (keyword->nextMode >= 0)
            gScanner.mode = keyword->nextMode;
        g_GlazeworkTokenValue.intValue = keyword->value;
        return keyword->token;
    case kWinMask:
    {
        int bits = 0;
        // Each letter sets its bit, so order and repeats do not matter: "RGB" gives 8 + 4 + 2 =
        // 14, and "0" gives 0.
        for (size_t i = 0; i < best; ++i)
            switch (LowerASCII(gScanner.buffer[p + i]))
            {
            case 'r': bits |= 8; break;
            case 'g': bits |= 4; break;
            case 'b': bits |= 2; break;
            case 'a': bits |= 1; break;
            default: break;
            }
        // One mask ends the mode, so that a later "a" or "0" is read normally again.
        gScanner.mode = kScanMain;
        g_GlazeworkTokenValue.intValue = bits;
        return kTokCOLOR_MASK;
    }
    case kWinBracket:
        // The span includes both brackets; skipping one at the start and taking two off the length
        // leaves the name.
        return SetText(p + 1, best - 2) ? int(kTokBRACKETED_NAME) : EndInput();
    case kWinNumber:
        g_GlazeworkTokenValue.floatValue = NumberValue(gScanner.buffer + p, best);
        return kTokNUMBER;
    case kWinDirective:
        if (directive == 1)
            return ReadLineDirective();
        return ReadDirectiveMessage(directive == 2);
    case kWinIdentifier:
        return SetText(p, best) ? int(kTokIDENTIFIER) : EndInput();
    case kWinString:
        // The string was matched in one piece, so its line feeds have not passed through the
        // line-end pattern and are counted here.
        for (size_t i = 1; i + 1 < best; ++i)
            if (gScanner.buffer[p + i] == '\n')
                RaiseLine();
        return SetText(p + 1, best - 2) ? int(kTokSTRING) : EndInput();
    case kWinBlanks:
    case kWinLineComment:
        return -1;
    case kWinLineEnd:
        RaiseLine();
        return -1;
    case kWinBlockComment:
        return SkipBlockComment();
    case kWinChar:
    default:
        // A closing brace ends these block modes. The other modes ignore it and are left through
        // their own keywords or mask.
        if (gScanner.mode == kScanFogBlock || gScanner.mode == kScanStencilBlock || gScanner.mode == kScanTextureBlock)
            if (c == '}')
                gScanner.mode = kScanMain;
        // A single character is its own token kind. The cast fixes the sign, so bytes above 127
        // give the same negative kinds on platforms where plain char is unsigned.
        return int(static_cast<signed char>(c));
    }
}
}  // namespace

// Copies the text, so the caller may release it as soon as this returns. On failure it reports an
// error, returns false and leaves the scanner ended, so that later requests for tokens give 0.
bool ScanFromMemory(const char* text, size_t length)
{
    // Comes first because it frees the previous buffer and resets the position and the ended flag.
    // The error list and string allocator are kept.
    DeleteScanBuffer();
    g_GlazeworkLine = 1;
    gScanner.mode = kScanMain;
    // Keeps length + 2 below from wrapping round to a tiny allocation.
    if (length > size_t(-1) - 2)
    {
        ReportParseError("out of dynamic memory in yy_scan_bytes()");
        gScanner.ended = true;
        return false;
    }
    gScanner.buffer = static_cast<char*>(std::malloc(length + 2));
    if (gScanner.buffer == nullptr)
    {
        ReportParseError("out of dynamic memory in yy_scan_bytes()");
        gScanner.ended = true;
        return false;
    }
    // With a length of 0, memcpy is not called, so text may then be null.
    if (length)
        std::memcpy(gScanner.buffer, text, length);
    gScanner.buffer[length] = gScanner.buffer[length + 1] = '\0';
    gScanner.length = length;
    return true;
}

// Can be called repeatedly, as free accepts null and the reset leaves the pointer null. Strings
// already handed out are separate copies and remain valid.
void DeleteScanBuffer()
{
    std::free(gScanner.buffer);
    gScanner = Scanner();
}

// Returns 0 at the end of the text, after an error that ended the input, and when nothing is
// loaded. Otherwise the kind goes with the value just stored, which is to be read before the next
// call.
int ScanGlazeworkToken()
{
    for (;;)
    {
        if (gScanner.ended || gScanner.buffer == nullptr || gScanner.pos >= gScanner.length)
            return 0;
        const int kind = ScanStep();
        if (kind != -1)
            return kind;
    }
}

int GetGlazeworkScanMode()
{
    return gScanner.mode;
}

// The list is kept by pointer and must outlive the scan, or be replaced by null first.
void SetGlazeworkParseErrors(ShaderErrors* errors)
{
    gErrors = errors;
}

ShaderErrors* GetGlazeworkParseErrors()
{
    return gErrors;
}

// Change it only while no strings are outstanding, because FreeGlazeworkString releases through
// whichever allocator is set at that moment.
void SetGlazeworkStringAllocator(BaseAllocator* allocator)
{
    gStrings = allocator;
}

// Returns a zero-terminated copy, or null when memory runs out. An empty text gives a one-byte
// string and not null, so null always means failure.
char* AllocateGlazeworkString(const char* text, size_t length)
{
    char* copy = gStrings ? static_cast<char*>(gStrings->Allocate(length + 1, 16))
                          : static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void FreeGlazeworkString(char* text)
{
    if (text == nullptr)
        return;
    if (gStrings)
        gStrings->Deallocate(text);
    else
        std::free(text);
}

// Files the message as an error at the current line. It does not stop the scan; callers that must
// stop also call EndInput or set the ended flag.
int ReportParseError(const char* message)
{
    if (gErrors)
        gErrors->AddShaderError(std::string("Parse error: ") + message, g_GlazeworkLine, false);
    return 0;
}
