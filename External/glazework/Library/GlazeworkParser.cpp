// The grammar of the shader-description language as a hand-written parser. It asks the
// scanner for a token only when a decision needs one, and runs each rule's action as soon as
// the rule is complete, so actions see the same current line a table-driven parser's would.
#include "External/glazework/Library/GlazeworkParser.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "External/glazework/Library/GlazeworkScanner.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using namespace Glazework;

namespace
{
// Room the parser's stack would take: a table-driven parser's stack holds five entries per
// nested Category and a few for each open block, and stops at 10000.
const int kMaxStackEntries = 10000;
// The count starts here and not at 0, so with 5 entries per Category 1998 nested ones fit (8 +
// 9990 = 9998) and the next one ends the parse.
const int kBaseStackEntries = 8;

// Numbers arrive from the scanner as floats. The fraction is cut off towards zero, so 2.9 gives 2
// and -2.9 gives -2. Converting NaN or a value outside int's range is undefined in C++, so those
// cases are answered before the cast.
int TruncateToInt(float v)
{
    if (std::isnan(v))
        return 0;
    // As a float this literal rounds up to 2147483648, so the test catches just the values that no
    // longer fit; the next smaller float, 2147483520, still converts.
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return int(v);
}

// Changes only a to z, whatever the locale; other bytes, those of UTF-8 text among them, pass
// through unchanged.
std::string UpperASCII(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Parsed values refer to a property by this index. The same fields hold -1 where the shader gives
// a literal instead.
int PropertyID(const std::string& name)
{
    return FastPropertyName(name.c_str()).index;
}

// Recursive descent with one token of lookahead. A rule returns false once an error has been
// recorded in m_Result, and its caller must then return false at once without reading on. Results
// go to shared globals: currentShader, the parser state stack and programSlots.
class Parser
{
public:
    // A failed parse can stop with an unread text token still held; its string is freed here.
    ~Parser() { DropLookahead(); }

    // Gives 0 for a complete shader, 1 for a syntax error and 2 when the nesting limit was hit.
    int Run()
    {
        if (!Shader())
            return m_Result ? m_Result : 1;
        return 0;
    }

private:
    // ---- tokens
    int Peek()
    {
        // Scans only when no token is held, so repeated calls see the same token and the scanner's
        // line does not move ahead of the decisions.
        if (!m_Have)
        {
            m_Token = ScanGlazeworkToken();
            // Negative codes are folded into 0, the end of input that Shader() expects after its
            // last brace.
            if (m_Token < 0)
                m_Token = 0;
            m_Value = g_GlazeworkTokenValue;
            // Only these three kinds carry a string that has to be freed. For the others the text
            // member of the value must not be touched by DropLookahead.
            m_HasText = m_Token == kTokIDENTIFIER || m_Token == kTokSTRING || m_Token == kTokBRACKETED_NAME;
            m_Have = true;
        }
        return m_Token;
    }
    // Consumes the held token and frees its string, so text must be copied out before this call.
    // With nothing held it changes nothing.
    void DropLookahead()
    {
        if (m_Have && m_HasText)
            FreeGlazeworkString(m_Value.text);
        m_Have = false;
        m_HasText = false;
    }
    bool Fail()
    {
        // Only the first failure is reported and kept. Rules further up may call this again while
        // the parse unwinds, and a result of 2 from Exhausted() stays 2.
        if (m_Result == 0)
        {
            ReportParseError("syntax error");
            m_Result = 1;
        }
        return false;
    }
    // Follows the same first-failure rule as Fail(), but with result 2 for nesting that is too
    // deep.
    bool Exhausted()
    {
        if (m_Result == 0)
        {
            ReportParseError("memory exhausted");
            m_Result = 2;
        }
        return false;
    }
    // For optional parts: a token that does not match stays held for the next rule to look at.
    bool Accept(int token)
    {
        if (Peek() != token)
            return false;
        DropLookahead();
        return true;
    }
    bool Expect(int token) { return Accept(token) || Fail(); }
    // Copies the text before dropping the token, since dropping frees it. A null text becomes an
    // empty string, and on failure the output keeps its old value.
    bool ExpectText(int token, std::string& out)
    {
        if (Peek() != token)
            return Fail();
        out = m_Value.text ? m_Value.text : "";
        DropLookahead();
        return true;
    }
    // For tokens that stand for a family of words, such as a compare function or a blend factor;
    // the scanner has already put the chosen member in intValue.
    bool ExpectInt(int token, int& out)
    {
        if (Peek() != token)
            return Fail();
        out = m_Value.intValue;
        DropLookahead();
        return true;
    }
    bool ExpectNumber(float& out)
    {
        if (Peek() != kTokNUMBER)
            return Fail();
        out = m_Value.floatValue;
        DropLookahead();
        return true;
    }
    // Claims room for an opened block. The rule that grows must shrink by the same number when its
    // block closes; after a failure the count no longer matters, because the parse ends.
    bool Grow(int entries)
    {
        m_StackEntries += entries;
        return m_StackEntries <= kMaxStackEntries || Exhausted();
    }
    void Shrink(int entries) { m_StackEntries -= entries; }

    // ---- shader
    bool Shader()
    {
        std::string name;
        if (!Expect(kTokSHADER) || !ExpectText(kTokSTRING, name))
            return false;
        // Both names are set before anything of the body is read.
        g_CurrentShaderName = name;
        currentShader->name = name;
        if (!Expect('{'))
            return false;
        // The Properties block is optional and is looked for only here, so it has to come before
        // the rest of the body and can appear once.
        if (Accept(kTokPROPERTIES))
        {
            // Collected in a local list, so a block that fails halfway adds no properties to the
            // shader.
            std::vector<ParserProperty> properties;
            if (!Expect('{') || !PropertyList(properties) || !Expect('}'))
                return false;
            currentShader->properties.insert(currentShader->properties.end(), properties.begin(), properties.end());
        }
        if (!ShaderBody())
            return false;
        // Anything but the end of input after the shader's closing brace is a syntax error.
        return Peek() == 0 || Fail();
    }

    // The body of the shader and of every Category in it; Categories nest without recursion.
    bool ShaderBody()
    {
        // Number of Categories open at this point; 0 means that the next closing brace ends the
        // shader itself.
        int depth = 0;
        for (;;)
        {
            switch (Peek())
            {
            case kTokCATEGORY:
                DropLookahead();
                if (!Expect('{') || !Grow(5))
                    return false;
                // The Category gets a state of its own on the stack, from which the SubShaders
                // inside it start. It is popped at the matching brace.
                PushParserState();
                ++depth;
                // State commands are read only here, straight after the Category's opening brace.
                // One that stands directly in the shader, or after a SubShader of the Category,
                // reaches the default case and is a syntax error.
                if (!StateCommands())
                    return false;
                break;
            case kTokSUBSHADER:
            {
                // The smart pointer frees a half-built SubShader when the rule fails; on success
                // the shader's list takes over the raw pointer.
                std::unique_ptr<ParserSubShader> sub;
                if (!SubShader(sub))
                    return false;
                currentShader->subShaders.push_back(sub.release());
                break;
            }
            case kTokFALLBACK:
            {
                DropLookahead();
                if (Accept(kTokOFF))
                {
                    currentShader->fallbackOff = true;
                    break;
                }
                std::string fallback;
                if (!ExpectText(kTokSTRING, fallback))
                    return false;
                // A number after the fallback's name is part of the grammar but is read and
                // dropped.
                if (Accept(','))
                {
                    float ignored;
                    if (!ExpectNumber(ignored))
                        return false;
                }
                currentShader->fallback = fallback;
                break;
            }
            case kTokDEPENDENCY:
            {
                DropLookahead();
                std::string first, second;
                if (!ExpectText(kTokSTRING, first) || !Expect('=') || !ExpectText(kTokSTRING, second))
                    return false;
                currentShader->dependencies.emplace_back(first, second);
                break;
            }
            case kTokCUSTOMEDITOR:
            {
                DropLookahead();
                std::string editor;
                if (!ExpectText(kTokSTRING, editor))
                    return false;
                currentShader->customEditor = editor;
                break;
            }
            // With Shader { Category { Category { } } } the first two closing braces bring depth
            // from 2 to 1 and from 1 to 0, and the third one returns.
            case '}':
                DropLookahead();
                if (depth == 0)
                    return true;
                PopParserState();
                Shrink(5);
                --depth;
                break;
            default:
                return Fail();
            }
        }
    }

    // The caller has only peeked at the SubShader token, so the rule starts by dropping it. The
    // result is handed out only when the closing brace has been read.
    bool SubShader(std::unique_ptr<ParserSubShader>& out)
    {
        DropLookahead();
        if (!Expect('{') || !Grow(4))
            return false;
        PushParserState();
        std::vector<std::unique_ptr<ParserBasePass>> passes;
        // State commands may stand before any pass and hold for the passes after them, which start
        // from this state. At least one pass is needed, and a state command after the last pass is
        // an error, because the loop then expects another pass.
        for (;;)
        {
            if (!StateCommands())
                return false;
            std::unique_ptr<ParserBasePass> node;
            if (!PassNode(node))
                return false;
            passes.push_back(std::move(node));
            if (Peek() == '}')
                break;
        }
        DropLookahead();
        // Tags and LOD are taken at the closing brace, so commands between two passes count as
        // well. This must happen before the pop, which ends the state they are read from.
        out.reset(new ParserSubShader());
        out->tags = TopParserState().tags;
        out->lod = TopParserState().lod;
        for (auto& p : passes)
            out->passes.push_back(p.release());
        PopParserState();
        Shrink(4);
        return true;
    }

    // Deletes programs that no pass has taken. The slots own what they point to, so each is set to
    // null after the delete to keep a later call from freeing it twice.
    static void ClearProgramSlots()
    {
        for (ParserProgram*& p : programSlots)
        {
            delete p;
            p = nullptr;
        }
    }

    // Reads one entry of a SubShader: a Pass, a GrabPass or a UsePass. Of these only a Pass opens
    // a state of its own.
    bool PassNode(std::unique_ptr<ParserBasePass>& out)
    {
        switch (Peek())
        {
        case kTokPASS:
        {
            DropLookahead();
            if (!Expect('{') || !Grow(4))
                return false;
            PushParserState();
            // Program is a state command too and may have filled slots before this Pass, in the
            // SubShader or a Category. Clearing them first means that the pass takes only programs
            // written inside its own braces.
            ClearProgramSlots();
            if (!StateCommands())
                return false;
            std::vector<ParserTextureStage> stages;
            // Texture stages come after all state commands of the pass. A state command behind a
            // SetTexture ends this loop and then fails on the expected brace.
            while (Peek() == kTokSETTEXTURE)
            {
                ParserTextureStage stage;
                if (!TextureStage(stage))
                    return false;
                stages.push_back(stage);
            }
            if (!Expect('}'))
                return false;
            // The pass takes its contents from the top state, so it is built before the pop.
            std::unique_ptr<ParserPass> pass(new ParserPass(TopParserState()));
            for (int i = 0; i < kProgramSlotCount; ++i)
            {
                // Ownership moves from the slot to the pass. The slot has to be emptied, or the
                // next ClearProgramSlots would delete a program that the pass still uses.
                pass->programs[i] = programSlots[i];
                programSlots[i] = nullptr;
            }
            pass->textureStages = stages;
            PopParserState();
            Shrink(4);
            out = std::move(pass);
            return true;
        }
        case kTokGRABPASS:
        {
            DropLookahead();
            if (!Expect('{'))
                return false;
            // A GrabPass takes no state commands, so nothing is pushed; its entries may come in
            // any order and may be missing altogether.
            std::unique_ptr<ParserGrabPass> grab(new ParserGrabPass());
            for (;;)
            {
                const int t = Peek();
                if (t == '}')
                    break;
                if (t == kTokTAGS)
                {
                    DropLookahead();
                    ParserTagMap tags;
                    if (!Expect('{') || !TagList(tags) || !Expect('}'))
                        return false;
                    grab->tags.insert(tags.begin(), tags.end());
                }
                else if (t == kTokNAME)
                {
                    DropLookahead();
                    std::string name;
                    if (!ExpectText(kTokSTRING, name))
                        return false;
                    // Stored in upper case, as StateCommand() does with the name of an ordinary
                    // pass.
                    grab->name = UpperASCII(name);
                }
                else if (t == kTokSTRING)
                {
                    // A bare string names the texture; a second one replaces the first. The call
                    // cannot fail, since the token has just been seen.
                    ExpectText(kTokSTRING, grab->textureName);
                }
                else
                    return Fail();
            }
            DropLookahead();
            out = std::move(grab);
            return true;
        }
        case kTokUSEPASS:
        {
            DropLookahead();
            std::string name;
            if (!ExpectText(kTokSTRING, name))
                return false;
            // The name is handed on as written, without the change to upper case that the Name
            // command makes.
            out.reset(new ParserUsePass(name.c_str()));
            return true;
        }
        default:
            return Fail();
        }
    }

    // ---- properties
    bool PropertyList(std::vector<ParserProperty>& list)
    {
        for (;;)
        {
            const int t = Peek();
            // The list ends at the first token that cannot start a property, and the caller checks
            // that it is the closing brace. An empty block is therefore valid.
            if (t != kTokBRACKETED_NAME && t != kTokIDENTIFIER)
                return true;
            ParserProperty p;
            // Attributes in brackets come before the name. Only HideInInspector, in any letter
            // case, has an effect: it sets bit 0 of the flags. Others are read and dropped.
            while (Peek() == kTokBRACKETED_NAME)
            {
                std::string attribute;
                ExpectText(kTokBRACKETED_NAME, attribute);
                if (StrICmpASCII(attribute, "HideInInspector"))
                    p.flags |= 1;
            }
            // The common head, for example _Color ("Main Color", is the same for all kinds; the
            // type word that follows decides how the default is read.
            if (!ExpectText(kTokIDENTIFIER, p.name) || !Expect('(') || !ExpectText(kTokSTRING, p.description) ||
                !Expect(','))
                return false;
            switch (Peek())
            {
            case kTokCOLOR:
                DropLookahead();
                if (!Expect(')') || !Expect('=') || !ColorLiteral(p.values))
                    return false;
                p.kind = ParserProperty::kColor;
                break;
            // Reads its default exactly as Color does; only the recorded kind differs.
            case kTokVECTOR:
                DropLookahead();
                if (!Expect(')') || !Expect('=') || !ColorLiteral(p.values))
                    return false;
                p.kind = ParserProperty::kVector;
                break;
            case kTokFLOAT:
                DropLookahead();
                if (!Expect(')') || !Expect('='))
                    return false;
                // A Float whose default is written in parentheses is stored as a vector: Float) =
                // (1,2,3) becomes kVector with 1, 2, 3 and 1.
                if (Peek() == '(')
                {
                    if (!ColorLiteral(p.values))
                        return false;
                    p.kind = ParserProperty::kVector;
                }
                else
                {
                    if (!ExpectNumber(p.values[0]))
                        return false;
                    p.kind = ParserProperty::kFloat;
                }
                break;
            case kTokRANGE:
            {
                DropLookahead();
                float minimum, maximum, value;
                // The first closing parenthesis ends the range and the second one ends the
                // property's head.
                if (!Expect('(') || !ExpectNumber(minimum) || !Expect(',') || !ExpectNumber(maximum) ||
                    !Expect(')') || !Expect(')') || !Expect('=') || !ExpectNumber(value))
                    return false;
                p.kind = ParserProperty::kRange;
                // The default comes first although it is written last: Range(0, 10)) = 2.5 is
                // stored as 2.5, 0, 10.
                p.values[0] = value;
                p.values[1] = minimum;
                p.values[2] = maximum;
                break;
            }
            case kTokTEXTURE_DIMENSION:
            {
                int dimension = 0;
                // The type word's own value tells the texture's dimension. The call cannot fail,
                // since the token was the one switched on.
                ExpectInt(kTokTEXTURE_DIMENSION, dimension);
                if (!Expect(')') || !Expect('=') || !ExpectText(kTokSTRING, p.defaultTexture))
                    return false;
                p.kind = ParserProperty::kTexture;
                p.dimension = dimension;
                // The options block is optional. Only the TexGen mode and the matrix name are
                // kept; a dimension word or a lightmap mode is accepted and has no effect.
                if (Accept('{'))
                {
                    for (;;)
                    {
                        const int o = Peek();
                        if (o == '}')
                            break;
                        if (o == kTokTEXTURE_DIMENSION)
                            DropLookahead();
                        else if (o == kTokTEXGEN)
                        {
                            DropLookahead();
                            if (!ExpectInt(kTokTEXGEN_MODE, p.texGen))
                                return false;
                        }
                        else if (o == kTokMATRIX)
                        {
                            DropLookahead();
                            if (!ExpectText(kTokBRACKETED_NAME, p.textureMatrix))
                                return false;
                        }
                        else if (o == kTokLIGHTMAPMODE)
                            DropLookahead();
                        else
                            return Fail();
                    }
                    DropLookahead();
                }
                break;
            }
            default:
                return Fail();
            }
            // Added only when the whole declaration has been read, so the list holds no
            // half-filled entries.
            list.push_back(p);
        }
    }

    // True when the texts are equal, unlike the C library's comparisons, which return 0 for that.
    static bool StrICmpASCII(const std::string& a, const char* b) { return UpperASCII(a) == UpperASCII(b); }

    // Takes three or four plain numbers; a missing fourth is 1, so (1,0,0) gives 1, 0, 0, 1.
    // Property references are not allowed here, as these are the properties' own defaults.
    bool ColorLiteral(float values[4])
    {
        if (!Expect('(') || !ExpectNumber(values[0]) || !Expect(',') || !ExpectNumber(values[1]) || !Expect(',') ||
            !ExpectNumber(values[2]))
            return false;
        values[3] = 1.0f;
        if (Accept(','))
            if (!ExpectNumber(values[3]))
                return false;
        return Expect(')');
    }

    // ---- values
    bool ValueOrProperty(ParserValue& out)
    {
        // A literal is stored as its number with index -1, a bracketed name as 0 with the
        // property's index. Readers tell the two apart by the index.
        if (Peek() == kTokNUMBER)
        {
            out = ParserValue(m_Value.floatValue, -1);
            DropLookahead();
            return true;
        }
        std::string name;
        if (!ExpectText(kTokBRACKETED_NAME, name))
            return false;
        out = ParserValue(0, PropertyID(name));
        return true;
    }

    // Two forms: one bracketed name for the whole colour, or a list of three or four components.
    // In the list each component may itself be a property, as in (1, [_Green], 0).
    bool ColorOrProperty(ParserColor& out)
    {
        if (Peek() == kTokBRACKETED_NAME)
        {
            ExpectText(kTokBRACKETED_NAME, out.name);
            // The components become literal zeros, so that none of them refers to a property next
            // to the one that stands for the whole colour.
            for (ParserValue& c : out.color.components)
                c = ParserValue(0, -1);
            out.color.property = PropertyID(out.name);
            return true;
        }
        ParserValue* c = out.color.components;
        if (!Expect('(') || !ValueOrProperty(c[0]) || !Expect(',') || !ValueOrProperty(c[1]) || !Expect(',') ||
            !ValueOrProperty(c[2]))
            return false;
        // A colour without a fourth component gets the literal 1 there.
        c[3] = ParserValue(1.0f, -1);
        if (Accept(','))
            if (!ValueOrProperty(c[3]))
                return false;
        // Marks the colour as made of its components rather than of one property.
        out.color.property = -1;
        return Expect(')');
    }

    // The output is written only when On or Off was read, so callers can pass a field of the state
    // directly.
    bool OnOff(bool& out)
    {
        if (Accept(kTokON))
            out = true;
        else if (Accept(kTokOFF))
            out = false;
        else
            return Fail();
        return true;
    }

    // Reads pairs up to the first token that is neither an identifier nor a string, which the
    // caller then checks. No pairs at all is valid.
    bool TagList(ParserTagMap& tags)
    {
        for (;;)
        {
            const int t = Peek();
            if (t != kTokIDENTIFIER && t != kTokSTRING)
                return true;
            std::string key, value;
            ExpectText(t, key);
            // The value must be the same kind of token as the key: both quoted or both bare. A
            // quoted key with a bare value is a syntax error.
            if (!Expect('=') || !ExpectText(t, value))
                return false;
            // Within one block a repeated key takes its last value.
            tags[GetTagID(key)] = GetTagID(value);
        }
    }

    // ---- state commands
    static bool IsStateCommand(int t)
    {
        switch (t)
        {
        case kTokLOD: case kTokNAME: case kTokTAGS: case kTokBINDCHANNELS: case kTokMATERIAL: case kTokFOG:
        case kTokSTENCIL: case kTokCOLOR: case kTokLIGHTING: case kTokALPHATOMASK: case kTokZWRITE:
        case kTokSEPARATESPECULAR: case kTokZTEST: case kTokALPHATEST: case kTokCOLORMATERIAL: case kTokCOLORMASK:
        case kTokCULL: case kTokBLEND: case kTokBLENDOP: case kTokOFFSET: case kTokPROGRAM:
            return true;
        default:
            return false;
        }
    }

    // Reads zero or more commands and leaves the first other token held, so the calling rule
    // decides whether it may stand there.
    bool StateCommands()
    {
        while (IsStateCommand(Peek()))
            if (!StateCommand())
                return false;
        return true;
    }

    bool StateCommand()
    {
        const int command = Peek();
        DropLookahead();
        // The innermost open block's state. What a command writes here passes to blocks opened
        // later inside it and is gone when the block is popped.
        ParserState& s = TopParserState();
        switch (command)
        {
        case kTokLOD:
        {
            float lod;
            if (!ExpectNumber(lod))
                return false;
            // The scanner gives a float, so a LOD of 200.7 becomes 200.
            s.lod = TruncateToInt(lod);
            return true;
        }
        case kTokNAME:
        {
            std::string name;
            if (!ExpectText(kTokSTRING, name))
                return false;
            s.name = UpperASCII(name);
            return true;
        }
        case kTokTAGS:
        {
            ParserTagMap tags;
            if (!Expect('{') || !TagList(tags) || !Expect('}'))
                return false;
            // Inserting leaves a key that is already present alone, so between several Tags blocks
            // on one state the first value stays, while inside one block the last one wins.
            TopParserState().tags.insert(tags.begin(), tags.end());
            return true;
        }
        case kTokBINDCHANNELS:
        {
            if (!Expect('{'))
                return false;
            ParserChannelBindings bindings;
            bool first = true;
            // The loop's first round runs without a look at the token, so an empty BindChannels
            // block fails on the missing Bind.
            while (first || Peek() == kTokBIND)
            {
                std::string channel;
                int target = 0;
                if (!Expect(kTokBIND) || !ExpectText(kTokSTRING, channel) || !Expect(',') ||
                    !ExpectInt(kTokBIND_TARGET, target))
                    return false;
                // The local bindings are reset once, before the first Bind, and then collect all
                // the lines.
                if (first)
                    bindings.Reset();
                bindings.Bind(ShaderChannelFromNameText(channel), target, true, GetGlazeworkParseErrors());
                first = false;
            }
            if (!Expect('}'))
                return false;
            // The state sees the bindings only after the closing brace, so a broken block changes
            // nothing there.
            TopParserState().bindings.Merge(bindings);
            return true;
        }
        case kTokMATERIAL:
            return Block(kTokMATERIAL);
        case kTokFOG:
            return Block(kTokFOG);
        case kTokSTENCIL:
            return Block(kTokSTENCIL);
        case kTokCOLOR:
        {
            ParserColor color;
            if (!ColorOrProperty(color))
                return false;
            TopParserState().constantColor = color.color;
            return true;
        }
        case kTokLIGHTING:
            return OnOff(s.lighting);
        case kTokALPHATOMASK:
            return OnOff(s.alphaToMask);
        case kTokZWRITE:
            return OnOff(s.zWrite);
        case kTokSEPARATESPECULAR:
            return OnOff(s.separateSpecular);
        case kTokZTEST:
            // Off has no value of its own in the compare tokens, so it is tested first and stored
            // as 0.
            if (Accept(kTokOFF))
            {
                s.zTest = 0;
                return true;
            }
            return ExpectInt(kTokCOMPARE_FUNC, s.zTest);
        case kTokALPHATEST:
        {
            // Off sets only the function; the reference value of an earlier AlphaTest stays as it
            // is.
            if (Accept(kTokOFF))
            {
                s.alphaTestFunc = 0;
                return true;
            }
            int func = 0;
            ParserValue ref;
            if (!ExpectInt(kTokCOMPARE_FUNC, func) || !ValueOrProperty(ref))
                return false;
            // Function and reference are stored together once both have been read.
            TopParserState().alphaTestFunc = func;
            TopParserState().alphaTestRef = ref;
            return true;
        }
        case kTokCOLORMATERIAL:
            return ExpectInt(kTokCOLOR_MATERIAL_MODE, s.colorMaterial);
        case kTokCOLORMASK:
            return ExpectInt(kTokCOLOR_MASK, s.colorMask);
        case kTokCULL:
            if (Accept(kTokOFF))
            {
                s.cull = 0;
                return true;
            }
            return ExpectInt(kTokCULL_MODE, s.cull);
        case kTokBLEND:
        {
            if (Accept(kTokOFF))
            {
                // Off writes fixed values into all four factors, so a separate alpha pair from an
                // earlier Blend does not survive.
                s.blendSrc = s.blendSrcAlpha = 1;
                s.blendDst = s.blendDstAlpha = 0;
                return true;
            }
            int f1, f2;
            if (!ExpectInt(kTokBLEND_FACTOR, f1) || !ExpectInt(kTokBLEND_FACTOR, f2))
                return false;
            // Without a second pair the alpha factors repeat the colour factors. Blend A B gives
            // A, B, A, B, while Blend A B, C D gives A, B, C, D.
            int f3 = f1, f4 = f2;
            if (Accept(','))
                if (!ExpectInt(kTokBLEND_FACTOR, f3) || !ExpectInt(kTokBLEND_FACTOR, f4))
                    return false;
            ParserState& t = TopParserState();
            t.blendSrc = f1;
            t.blendDst = f2;
            t.blendSrcAlpha = f3;
            t.blendDstAlpha = f4;
            return true;
        }
        case kTokBLENDOP:
        {
            int o1;
            if (!ExpectInt(kTokBLEND_OP, o1))
                return false;
            // The alpha operation follows the colour operation unless a second one is given after
            // a comma.
            int o2 = o1;
            if (Accept(','))
                if (!ExpectInt(kTokBLEND_OP, o2))
                    return false;
            TopParserState().blendOp = o1;
            TopParserState().blendOpAlpha = o2;
            return true;
        }
        case kTokOFFSET:
        {
            float factor, units;
            if (!ExpectNumber(factor) || !Expect(',') || !ExpectNumber(units))
                return false;
            TopParserState().offsetFactor = factor;
            TopParserState().offsetUnits = units;
            return true;
        }
        case kTokPROGRAM:
            return Program();
        default:
            return Fail();
        }
    }

    static int ShaderChannelFromNameText(const std::string& name);

    // Material, Fog and Stencil blocks write a copy of the state and hand their own fields back.
    bool Block(int kind)
    {
        // A block inside a Category, SubShader or Pass always has that block's state below its own
        // copy, which is what the look at the second entry from the top relies on.
        if (!Expect('{') || !Grow(3))
            return false;
        PushParserState();
        for (;;)
        {
            const int t = Peek();
            if (t == '}')
                break;
            // The line rules look at the token that is still held, and drop it themselves.
            bool ok = kind == kTokMATERIAL ? MaterialLine(t) : kind == kTokFOG ? FogLine(t) : StencilLine(t);
            if (!ok)
                return false;
        }
        DropLookahead();
        const ParserState& inner = TopParserState();
        // The copies run before the pop, while both states are on the stack. Only the fields of
        // the block's own kind go out to the enclosing state.
        ParserState& outer = *stateStack[stateStack.size() - 2];
        if (kind == kTokMATERIAL)
            outer.CopyMaterialFrom(inner);
        else if (kind == kTokFOG)
            outer.CopyFogFrom(inner);
        else
            outer.CopyStencilFrom(inner);
        PopParserState();
        Shrink(3);
        return true;
    }

    // The colour lines differ only in the field they fill, so the switch picks the field and one
    // piece of code reads the colour. Shininess is a single value and returns on its own.
    bool MaterialLine(int t)
    {
        ParserState& s = TopParserState();
        ParserColorValue* target = nullptr;
        switch (t)
        {
        case kTokAMBIENT: target = &s.ambient; break;
        case kTokDIFFUSE: target = &s.diffuse; break;
        case kTokSPECULAR: target = &s.specular; break;
        case kTokEMISSION: target = &s.emission; break;
        case kTokSHININESS:
            DropLookahead();
            return ValueOrProperty(s.shininess);
        default:
            return Fail();
        }
        DropLookahead();
        ParserColor color;
        if (!ColorOrProperty(color))
            return false;
        *target = color.color;
        return true;
    }

    // The line's first token is dropped before the switch; its kind lives on in the parameter.
    bool FogLine(int t)
    {
        ParserState& s = TopParserState();
        DropLookahead();
        switch (t)
        {
        case kTokCOLOR:
        {
            ParserColor color;
            if (!ColorOrProperty(color))
                return false;
            s.fogColor = color.color;
            return true;
        }
        case kTokMODE:
            return ExpectInt(kTokFOG_MODE, s.fogMode);
        case kTokDENSITY:
            return ValueOrProperty(s.fogDensity);
        case kTokRANGE:
        {
            // Both ends are read before either is stored, so the state does not get a new start
            // with an old end.
            ParserValue start, end;
            if (!ValueOrProperty(start) || !Expect(',') || !ValueOrProperty(end))
                return false;
            s.fogStart = start;
            s.fogEnd = end;
            return true;
        }
        default:
            return Fail();
        }
    }

    bool StencilLine(int t)
    {
        ParserState& s = TopParserState();
        DropLookahead();
        // The switch sets exactly one of these two pointers for the lines it does not finish
        // itself, and the end of the function reads the matching kind of token into it.
        int* compare = nullptr;
        int* op = nullptr;
        switch (t)
        {
        case kTokREF: return ValueOrProperty(s.stencilRef);
        case kTokREADMASK:
        case kTokWRITEMASK:
        {
            // The mask is cut to its low eight bits: 255 stays 255, 256 becomes 0 and 300 becomes
            // 44.
            float mask;
            if (!ExpectNumber(mask))
                return false;
            (t == kTokREADMASK ? s.stencilReadMask : s.stencilWriteMask) = uint8_t(TruncateToInt(mask) & 0xFF);
            return true;
        }
        // The plain, Front and Back words fill separate fields; the plain one is not spread to the
        // other two here.
        case kTokCOMP: compare = &s.stencilComp; break;
        case kTokCOMPFRONT: compare = &s.stencilCompFront; break;
        case kTokCOMPBACK: compare = &s.stencilCompBack; break;
        case kTokSTENCIL_PASS: op = &s.stencilPass; break;
        case kTokFAIL: op = &s.stencilFail; break;
        case kTokZFAIL: op = &s.stencilZFail; break;
        case kTokPASSFRONT: op = &s.stencilPassFront; break;
        case kTokFAILFRONT: op = &s.stencilFailFront; break;
        case kTokZFAILFRONT: op = &s.stencilZFailFront; break;
        case kTokPASSBACK: op = &s.stencilPassBack; break;
        case kTokFAILBACK: op = &s.stencilFailBack; break;
        case kTokZFAILBACK: op = &s.stencilZFailBack; break;
        default: return Fail();
        }
        if (compare)
            return ExpectInt(kTokSTENCIL_COMPARE, *compare);
        return ExpectInt(kTokSTENCIL_OP, *op);
    }

    // ---- texture stages
    bool TextureStage(ParserTextureStage& stage)
    {
        // A stage is a bracketed texture name and an optional block. Without the block the stage
        // keeps the defaults it was made with.
        DropLookahead();
        std::string texture;
        if (!ExpectText(kTokBRACKETED_NAME, texture))
            return false;
        if (Accept('{'))
        {
            for (;;)
            {
                const int t = Peek();
                if (t == '}')
                    break;
                DropLookahead();
                if (t == kTokCONSTANTCOLOR)
                {
                    ParserColor color;
                    if (!ColorOrProperty(color))
                        return false;
                    stage.constantColor = color.color;
                    // The flag tells a colour given in the shader from the stage's default one.
                    stage.hasConstantColor = true;
                }
                else if (t == kTokCOMBINE)
                {
                    uint32_t colorWord = 0;
                    if (!Combiner(colorWord))
                        return false;
                    // Without an alpha part after a comma, alpha uses the colour's word unchanged.
                    uint32_t alphaWord = colorWord;
                    if (Accept(','))
                    {
                        if (!Combiner(alphaWord))
                            return false;
                        // Sets bit 2 in the low byte and in the byte at bit 16, the two places
                        // where Combiner() puts sources. Only a written alpha part gets this, so a
                        // source code of 1 becomes 5 there.
                        alphaWord |= 0x00040004u;
                    }
                    stage.colorCombiner = colorWord;
                    stage.alphaCombiner = alphaWord;
                }
                else if (t == kTokMATRIX)
                {
                    std::string matrix;
                    if (!ExpectText(kTokBRACKETED_NAME, matrix))
                        return false;
                    stage.matrix = PropertyID(matrix);
                }
                else
                    return Fail();
            }
            DropLookahead();
        }
        stage.texture = PropertyID(texture);
        return true;
    }

    // Gives the source's code, plus 8 for the form One - source: code 3 becomes 11.
    bool CombinerSource(uint32_t& out)
    {
        if (Accept(kTokONE))
        {
            int s = 0;
            if (!Expect('-') || !ExpectInt(kTokCOMBINER_SOURCE, s))
                return false;
            out = uint32_t(s + 8);
            return true;
        }
        int s = 0;
        if (!ExpectInt(kTokCOMBINER_SOURCE, s))
            return false;
        out = uint32_t(s);
        return true;
    }

    // Packs one combine expression into 32 bits. The first source is always read; the token after
    // it selects the operation.
    bool Combiner(uint32_t& out)
    {
        uint32_t a = 0, b = 0, c = 0, operation = 0;
        if (!CombinerSource(a))
            return false;
        switch (Peek())
        {
        case '*':
            DropLookahead();
            if (!CombinerSource(b))
                return false;
            // A product with a third term has three sources but only two source bytes. The middle
            // source goes into the low bits of the operation byte and the third one takes the
            // second one's place. With codes 1 * 2 + 3 the operation is 0xA2 and the word is
            // 0x0101A203.
            if (Accept('+'))
            {
                // A minus directly after the plus selects the signed form, with the base 0xC0 in
                // place of 0xA0.
                const bool signedAdd = Accept('-');
                if (!CombinerSource(c))
                    return false;
                operation = (signedAdd ? 0xC0u : 0xA0u) + (b & 0xFF);
                b = c;
            }
            else if (Accept('-'))
            {
                if (!CombinerSource(c))
                    return false;
                operation = 0xE0u + (b & 0xFF);
                b = c;
            }
            else
                operation = 1;
            break;
        case '+':
            DropLookahead();
            // The optional minus must be taken before the source is read, because CombinerSource()
            // does not accept one at its start.
            operation = Accept('-') ? 3 : 2;
            if (!CombinerSource(b))
                return false;
            break;
        case '-':
            DropLookahead();
            operation = 4;
            if (!CombinerSource(b))
                return false;
            break;
        case kTokDOT3:
        case kTokDOT3RGBA:
            // The operation is chosen before the drop, as the held token is what tells the two
            // forms apart.
            operation = Peek() == kTokDOT3 ? 6 : 7;
            DropLookahead();
            if (!CombinerSource(b))
                return false;
            break;
        case kTokLERP:
        {
            DropLookahead();
            int s = 0;
            // The blending source in the parentheses is a plain source word; One - is not accepted
            // here. Its code is added to 0x80, so code 2 gives the operation 0x82.
            if (!Expect('(') || !ExpectInt(kTokCOMBINER_SOURCE, s) || !Expect(')'))
                return false;
            operation = 0x80u + uint32_t(s);
            if (!CombinerSource(b))
                return false;
            break;
        }
        // A single source keeps operation 0 and a second source of 0. The token stays held, since
        // it may be Double, Quad or the comma before the alpha part.
        default:
            break;
        }
        uint32_t scale = 1;
        if (Accept(kTokDOUBLE))
            scale = 2;
        else if (Accept(kTokQUAD))
            scale = 4;
        // From the low byte up: second source, operation, first source, scale. Codes 2 * 3 with
        // Double give 0x02020103, and source 2 alone gives 0x01020000.
        out = (b & 0xFF) | ((operation & 0xFF) << 8) | ((a & 0xFF) << 16) | (scale << 24);
        return true;
    }

    // ---- programs
    bool Program()
    {
        std::string type;
        if (!ExpectText(kTokSTRING, type) || !Expect('{'))
            return false;
        std::unique_ptr<ParserProgram> program(new ParserProgram());
        while (Peek() == kTokSUBPROGRAM)
        {
            DropLookahead();
            std::string name;
            // The name is optional and serves only the exclusion test below, so a SubProgram
            // without one is never skipped.
            const bool named = Peek() == kTokSTRING;
            if (named)
                ExpectText(kTokSTRING, name);
            if (!Expect('{'))
                return false;
            // Set before any token of the body is scanned, and cleared again after its closing
            // brace.
            skipSubProgram = named && SubProgramExcluded(platform, name.c_str());
            // An excluded SubProgram is still parsed in full, with a null target that takes no
            // data, so a syntax error in it fails the shader all the same.
            std::unique_ptr<ParserSubProgram> sub(skipSubProgram ? nullptr : new ParserSubProgram());
            if (!SubProgramBody(sub.get()) || !Expect('}'))
                return false;
            if (sub)
                program->subPrograms.push_back(sub.release());
            skipSubProgram = false;
        }
        if (!Expect('}'))
            return false;
        // The type must match exactly, in lower case. The slots used are 1 to 5; slot 0 is not
        // filled by this function.
        int slot = -1;
        if (type == "vp")
            slot = 1;
        else if (type == "fp")
            slot = 2;
        else if (type == "gp")
            slot = 3;
        else if (type == "hp")
            slot = 4;
        else if (type == "dp")
            slot = 5;
        ShaderErrors* errors = GetGlazeworkParseErrors();
        if (slot < 0)
        {
            // An unknown type does not stop the parse: the error is noted if there is a list for
            // it, the program is freed on return and reading goes on. The closing brace was the
            // last token scanned, so the line is the one where the program ended.
            if (errors)
                errors->AddShaderError("Shader program had errors", g_GlazeworkLine, false);
            return true;
        }
        // The last program of a type wins. The earlier one is deleted first, because the slot is
        // its only owner.
        if (programSlots[slot])
        {
            if (errors)
                errors->AddShaderError("Shader program of type '" + type + "' already exists", g_GlazeworkLine, false);
            delete programSlots[slot];
        }
        programSlots[slot] = program.release();
        return true;
    }

    // Reads the entries in any order up to the closing brace, which is left for the caller. The
    // target may be null for a skipped SubProgram, so every use of it is guarded while the tokens
    // are consumed as usual.
    bool SubProgramBody(ParserSubProgram* sub)
    {
        for (;;)
        {
            const int t = Peek();
            switch (t)
            {
            case '}':
                return true;
            case kTokSTRING:
            {
                std::string source;
                ExpectText(kTokSTRING, source);
                if (sub)
                    sub->SetSource(source.c_str());
                break;
            }
            case kTokBIND:
            {
                DropLookahead();
                std::string channel;
                int target = 0;
                // Unlike the lines of a BindChannels block, this form has no comma between channel
                // and target, and it passes no error list.
                if (!ExpectText(kTokSTRING, channel) || !ExpectInt(kTokBIND_TARGET, target))
                    return false;
                if (sub)
                    sub->bindings.Bind(ShaderChannelFromNameText(channel), target, false, nullptr);
                break;
            }
            case kTokFLOAT:
            case kTokVECTOR:
            case kTokMATRIX:
            {
                DropLookahead();
                float index;
                std::string name;
                if (!ExpectNumber(index) || !ExpectText(kTokBRACKETED_NAME, name))
                    return false;
                // Float always passes 1. Vector and Matrix pass 4 unless a number follows the
                // name: Vector 3 [_A] 2 passes index 3 and 2.
                int extra = t == kTokFLOAT ? 1 : 4;
                if (t != kTokFLOAT && Peek() == kTokNUMBER)
                {
                    extra = TruncateToInt(m_Value.floatValue);
                    DropLookahead();
                }
                if (sub)
                {
                    // The two calls take the extra number in different positions, last for a
                    // matrix and second for a vector.
                    if (t == kTokMATRIX)
                        sub->AddMatrixParam(TruncateToInt(index), name.c_str(), extra);
                    else
                        sub->AddVectorParam(TruncateToInt(index), extra, name.c_str());
                }
                break;
            }
            case kTokSETTEXTURE:
            {
                DropLookahead();
                std::string name;
                int dimension = 0;
                // Without a leading number the textures are numbered in the order they appear: the
                // third texture of the SubProgram gets index 2, and sampler 2 as well.
                if (Peek() == kTokBRACKETED_NAME)
                {
                    ExpectText(kTokBRACKETED_NAME, name);
                    if (!ExpectInt(kTokTEXTURE_DIMENSION, dimension))
                        return false;
                    if (sub)
                    {
                        const int index = int(sub->textureParams.size());
                        sub->AddTextureParam(index, name.c_str(), dimension, index);
                    }
                    break;
                }
                float index;
                if (!ExpectNumber(index) || !ExpectText(kTokBRACKETED_NAME, name) ||
                    !ExpectInt(kTokTEXTURE_DIMENSION, dimension))
                    return false;
                // The sampler equals the texture's index unless a second number follows the
                // dimension.
                int sampler = TruncateToInt(index);
                if (Peek() == kTokNUMBER)
                {
                    sampler = TruncateToInt(m_Value.floatValue);
                    DropLookahead();
                }
                if (sub)
                    sub->AddTextureParam(TruncateToInt(index), name.c_str(), dimension, sampler);
                break;
            }
            case kTokKEYWORDS:
            {
                DropLookahead();
                if (!Expect('{'))
                    return false;
                // The strings are collected first and handed over in one call; an empty block
                // hands over an empty list.
                std::vector<std::string> keywords;
                while (Peek() == kTokSTRING)
                {
                    std::string keyword;
                    ExpectText(kTokSTRING, keyword);
                    keywords.push_back(keyword);
                }
                if (!Expect('}'))
                    return false;
                if (sub)
                    sub->SetKeywords(keywords);
                break;
            }
            // Both lines have the same shape, a quoted name and a number, so they are read
            // together and differ only in the call that stores them.
            case kTokCONSTBUFFER:
            case kTokBINDCB:
            {
                DropLookahead();
                std::string name;
                float number;
                if (!ExpectText(kTokSTRING, name) || !ExpectNumber(number))
                    return false;
                if (sub)
                {
                    if (t == kTokCONSTBUFFER)
                        sub->AddConstantBuffer(name.c_str(), TruncateToInt(number));
                    else
                        sub->AddConstantBufferBinding(name.c_str(), TruncateToInt(number));
                }
                break;
            }
            case kTokSETBUFFER:
            {
                DropLookahead();
                float index;
                std::string name;
                if (!ExpectNumber(index) || !ExpectText(kTokBRACKETED_NAME, name))
                    return false;
                if (sub)
                    sub->AddBufferParam(TruncateToInt(index), name.c_str());
                break;
            }
            default:
                return Fail();
            }
        }
    }

    // The lookahead token and its value mean something only while m_Have is true.
    int m_Token = 0;
    GlazeworkTokenValue m_Value{};
    bool m_Have = false;
    // True while the held value owns a string that DropLookahead() has to free.
    bool m_HasText = false;
    // 0 until something fails, then 1 or 2; once set it is not changed.
    int m_Result = 0;
    // Entries a table-driven parser's stack would hold at this point, raised by Grow() and lowered
    // by Shrink().
    int m_StackEntries = kBaseStackEntries;
};

int Parser::ShaderChannelFromNameText(const std::string& name)
{
    return ShaderChannelFromName(name.c_str());
}
}  // namespace

// currentShader must point to a shader before the call, as the rules write into it without a test.
// The caller has to look at the result: after a failure the shader can hold the parts that were
// read before the error.
int ParseGlazework()
{
    Parser parser;
    return parser.Run();
}
