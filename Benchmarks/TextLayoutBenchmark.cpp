// Laying out 10,000 characters of word-wrapped rich text with a dynamic font whose glyphs are
// already in its texture, against the floor: FreeType's own walk over the same text, one
// character-to-glyph lookup and one advance per character.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Sets up one dynamic font and one 10,000-character string, then times the engine's layout of it
// and FreeType's advance walk over it. GetFixture() builds both on first use and hands the same
// objects to the two benchmarks. FreeType opens its own face over the fixture's font bytes, at the
// size given to the engine's font. main runs the pair and reports them as a ratio, matched by
// their function names.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const size_t kCharacters = 10000;
const UInt8 kWhite[4] = {255, 255, 255, 255};

// Reads in 64 KB pieces until a read returns nothing. A file that cannot be opened gives an empty
// vector, not an error, so the caller sees the failure only when the bytes are used.
std::vector<UInt8> ReadFile(const char* path)
{
    std::vector<UInt8> bytes;
    if (FILE* f = std::fopen(path, "rb"))
    {
        UInt8 buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(f);
    }
    return bytes;
}

// Sentences with bold, colour and size markup, whole sentences up to the length.
std::string RichText()
{
    const char* const sentences[] = {
        "The <b>quick</b> brown fox jumps over the lazy dog. ",
        "<color=#ff8800>Towers</color> guard the <i>narrow</i> pass at dawn. ",
        "Gold: <size=20>1250</size>\tLives: <color=red>7</color> ",
        "Every wave grows stronger than the one before it.\n",
    };
    std::string text;
    // Stops at the first sentence that would overshoot. The four come to 52, 68, 55 and 50
    // characters, so 44 rounds make 9,900, one more sentence makes 9,952, and the next would reach
    // 10,020.
    for (size_t i = 0;; ++i)
    {
        const std::string next = sentences[i % 4];
        if (text.size() + next.size() > kCharacters)
            break;
        text += next;
    }
    // Fills the remaining 48 places with one unbroken word, so the length is exactly kCharacters.
    // Markup counts towards it too.
    text.append(kCharacters - text.size(), 'x');
    return text;
}

struct Fixture
{
    Font* font = nullptr;
    // Has to outlive each FreeType face opened on it, because FT_New_Memory_Face reads from the
    // caller's buffer and makes no copy.
    std::vector<UInt8> fontData;
    std::string text;
    UTF16String units;
};

int gFrame = 1;
// Gives the font a frame number that stays at 1, as no frames pass here.
int Frame() { return gFrame; }

Fixture& GetFixture()
{
    static Fixture fixture;
    // A null font marks a fixture not yet set up. Class registration comes before the font is
    // created by class ID, and the data, spacing and names are set before AwakeAfterLoad.
    if (fixture.font == nullptr)
    {
        ExecuteRuntimeInitializations();
        RegisterAllClasses();
        Object::RunClassRegistration();
        InitializeDynamicFonts();
        Font::SetFrameCounter(&Frame);
        fixture.fontData = ReadFile(kFontFile);
        fixture.font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        fixture.font->Reset();
        fixture.font->SetDynamicFontData(fixture.fontData, 16);
        fixture.font->SetLineSpacing(19.0f);
        fixture.font->GetFontNamesForWrite().assign(1, "DejaVu Sans");
        fixture.font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        fixture.text = RichText();
        fixture.units = UTF16String(fixture.text.c_str());
    }
    return fixture;
}

void BM_LayoutWrappedRichText(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // The first layout puts the glyphs into the texture; the timed ones find them there.
    TextMeshGenerator::Get(f.units, f.font, 0, 0, 400.0f, 50.0f, 1.0f, true, true, kWhite);
    size_t vertices = 0;
    for (auto _ : state)
    {
        // The arguments are the same on every pass, so the flush comes first to have the text laid
        // out afresh. It lies inside the loop, and its cost is part of the result.
        TextMeshGenerator::Flush();
        vertices += TextMeshGenerator::Get(f.units, f.font, 0, 0, 400.0f, 50.0f, 1.0f, true, true, kWhite).GetVertices().size();
    }
    benchmark::DoNotOptimize(vertices);
    TextMeshGenerator::Flush();
}
BENCHMARK(BM_LayoutWrappedRichText)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeAdvanceWalk(benchmark::State& state)
{
    Fixture& f = GetFixture();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so 16 * 64 means 16 pixels, the
    // size given to SetDynamicFontData. An empty font buffer also ends here, as a skipped
    // benchmark.
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, f.fontData.data(), FT_Long(f.fontData.size()), 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, 16 * 64, 72, 72) != 0)
    {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    FT_Fixed pen = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < f.units.length; ++i)
        {
            // Advances come in 16.16 pixels: 10 pixels are 655,360, and 10,000 such characters
            // pass 6.5 billion, so the sum needs the 64-bit long that FT_Fixed is on 64-bit Linux.
            // Markup characters are measured like any others.
            FT_Fixed advance = 0;
            FT_Get_Advance(face, FT_Get_Char_Index(face, f.units.text[i]), FT_LOAD_NO_HINTING, &advance);
            pen += advance;
        }
    }
    benchmark::DoNotOptimize(pen);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeAdvanceWalk)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Wrapped rich-text layout / FreeType advance walk", "BM_LayoutWrappedRichText",
                             "BM_FreeTypeAdvanceWalk", 4.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
