#pragma once

#include <cstddef>

class ShaderErrors;
class BaseAllocator;

// Token kinds of the shader-description language, shared by the scanner and the grammar.
// 1-127 are single characters; 0 or less is the end of input.
enum GlazeworkToken
{
    kTokSHADER = 258, kTokPASS, kTokUSEPASS, kTokGRABPASS, kTokMATRIX, kTokZTEST, kTokALPHATEST, kTokCULL,
    kTokBLEND, kTokBLENDOP, kTokCOLORMASK, kTokSEPARATESPECULAR, kTokCOMBINE, kTokONE, kTokLERP, kTokDOT3,
    kTokDOT3RGBA, kTokSETTEXTURE, kTokSUBSHADER, kTokTEXGEN, kTokLIGHTMAPMODE, kTokCOLOR, kTokCONSTANTCOLOR,
    kTokLIGHTING, kTokALPHATOMASK, kTokMATERIAL, kTokAMBIENT, kTokDIFFUSE, kTokSPECULAR, kTokEMISSION,
    kTokSHININESS, kTokPROPERTIES, kTokFLOAT, kTokRANGE, kTokVECTOR, kTokCOLORMATERIAL, kTokZWRITE, kTokQUAD,
    kTokDOUBLE, kTokBINDCHANNELS, kTokBIND, kTokTAGS, kTokFOG, kTokOFFSET, kTokNAME, kTokKEYWORDS, kTokPROGRAM,
    kTokCATEGORY, kTokFALLBACK, kTokDEPENDENCY, kTokLOD, kTokSUBPROGRAM, kTokCUSTOMEDITOR, kTokCONSTBUFFER,
    kTokBINDCB, kTokSETBUFFER, kTokDENSITY, kTokMODE, kTokON, kTokOFF, kTokSTENCIL, kTokREF, kTokREADMASK,
    kTokWRITEMASK, kTokCOMP, kTokSTENCIL_PASS, kTokFAIL, kTokZFAIL, kTokCOMPFRONT, kTokPASSFRONT, kTokFAILFRONT,
    kTokZFAILFRONT, kTokCOMPBACK, kTokPASSBACK, kTokFAILBACK, kTokZFAILBACK,
    // Kinds that carry a value.
    kTokIDENTIFIER = 334, kTokSTRING, kTokBRACKETED_NAME, kTokNUMBER, kTokCULL_MODE, kTokBLEND_FACTOR,
    kTokBLEND_OP, kTokCOMPARE_FUNC, kTokTEXGEN_MODE, kTokCOLOR_MASK, kTokBIND_TARGET, kTokFOG_MODE,
    kTokCOMBINER_SOURCE, kTokTEXTURE_DIMENSION, kTokCOLOR_MATERIAL_MODE, kTokSTENCIL_COMPARE, kTokSTENCIL_OP
};
static_assert(kTokZFAILBACK == 333 && kTokSTENCIL_OP == 350, "token numbering");

// The value slot of the last token: an int code, a float or a text from the parse's string
// allocator, which the grammar releases after use.
union GlazeworkTokenValue
{
    int intValue;
    float floatValue;
    char* text;
};
static_assert(sizeof(GlazeworkTokenValue) == sizeof(void*), "one slot holds a whole pointer");

enum GlazeworkScanMode
{
    kScanMain = 0,
    kScanCompareFunction,
    kScanColorMaskBits,
    kScanTextureBlock,
    kScanFogBlock,
    kScanColorMaterialMode,
    kScanStencilBlock,
    kScanTexGenMode,
    kScanBindTarget,
    kScanModeCount
};

// The scanner's process-wide position: one parse at a time.
extern GlazeworkTokenValue g_GlazeworkTokenValue;
extern int g_GlazeworkLine;

// Copies the text into a new scan buffer (two NUL bytes behind it), line 1, mode Main. False
// when the buffer cannot be had; the failure is then reported into the parse's list.
bool ScanFromMemory(const char* text, size_t length);
void DeleteScanBuffer();
int ScanGlazeworkToken();
int GetGlazeworkScanMode();

// Where the scanner's messages and token texts go during one parse.
void SetGlazeworkParseErrors(ShaderErrors* errors);
ShaderErrors* GetGlazeworkParseErrors();
void SetGlazeworkStringAllocator(BaseAllocator* allocator);
// A copy of the text in the parse's string allocator (the heap when there is none); null when
// memory ran out.
char* AllocateGlazeworkString(const char* text, size_t length);
void FreeGlazeworkString(char* text);

// Adds "Parse error: <message>" as an error at the current line; returns 0.
int ReportParseError(const char* message);
