#pragma once

#include <string>
#include "Runtime/BaseClasses/NamedObject.h"

// An asset holding a text or a blob of bytes; the base of script and shader assets, which
// reuse its script text and its string transfers.
class TextAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TextAsset(MemLabelId label);
    ~TextAsset() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Without keepBytes, a text that is not valid UTF-8 (which the managed side could not
    // read) keeps only its bytes 0 to 126. Always true.
    virtual bool SetScript(const std::string& text, bool keepBytes);
    virtual bool SetScript(const std::string& text) { return SetScript(text, false); }
    // The empty string; script assets answer their class.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetScript() const { return m_Script; }
    // A plain assignment without the text check, for assets whose text is not script-visible.
    void SetScriptRaw(const std::string& text) { m_Script = text; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    std::string m_Script;
    std::string m_PathName;
};

// Whether the bytes form text the managed runtime accepts as UTF-8: no malformed, overlong or
// surrogate sequence and nothing beyond U+10FFFF.
bool IsValidUTF8(const char* text, size_t length);
