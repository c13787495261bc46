/*
 * Stores an asset's text and path name, serializes both, and checks texts for valid UTF-8.
 * SetScript keeps a text as it is when the caller asks for that or IsValidUTF8 accepts it, and
 * otherwise reduces it to plain bytes.
 */
#include "Runtime/BaseClasses/TextAsset.h"

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

TextAsset::TextAsset(MemLabelId label) : NamedObject(label)
{
}

TextAsset::~TextAsset()
{
}

void TextAsset::AwakeAfterLoad(AwakeFromLoadMode)
{
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kHiddenFieldMask);
    transfer.Transfer(m_PathName, "m_PathName", kHiddenFieldMask);
}

// The template body is visible in this unit alone, so each transfer type used elsewhere has to be
// instantiated here.
template void TextAsset::Transfer(BinaryWriteTransfer&);
template void TextAsset::Transfer(BinaryReadTransfer&);
template void TextAsset::Transfer(PPtrRemapTransfer&);
template void TextAsset::Transfer(TypeTreeTransfer&);

bool TextAsset::SetScript(const std::string& text, bool keepBytes)
{
    m_Script = text;
    if (keepBytes || IsValidUTF8(text.data(), text.size()))
        return true;
    std::string kept;
    kept.reserve(text.size());
    // The whole text is filtered, not just the bad sequence. The bytes 63 61 66 E9 end in an
    // incomplete sequence and become "caf"; well-formed multi-byte characters elsewhere in such a
    // text are dropped too.
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) <= 126)
            kept.push_back(c);
    }
    m_Script.swap(kept);
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string kEmpty;
    return kEmpty;
}

bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end)
    {
        unsigned char lead = *p;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }
        int count;
        unsigned int code;
        unsigned int minimum;
        // The lead byte tells how many continuation bytes follow, its own payload bits, and the
        // smallest code that needs this length.
        if ((lead & 0xE0) == 0xC0)
        {
            count = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            count = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            count = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        else
            return false;
        // The sequence needs count + 1 bytes, so this keeps the loop below from reading past the
        // end.
        if (end - p <= count)
            return false;
        for (int i = 1; i <= count; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // E2 82 AC runs 0x2, 0x82, 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        // C0 80 decodes to 0, below its minimum of 0x80, and is refused as overlong.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += count + 1;
    }
    return true;
}
