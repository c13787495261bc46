#pragma once

#include <set>
#include <string>

// The messages of one shader parse, ordered by line and then by text; an entry with the line
// and text of one already present is not added again. The shader asset owns the list.
struct ShaderError
{
    std::string message;
    std::string file;
    int line;  // -1: no line; 0: about the shader as a whole
    bool warning;

    bool operator<(const ShaderError& o) const
    {
        if (line != o.line)
            return line < o.line;
        return message < o.message;
    }
};

class ShaderErrors
{
public:
    typedef std::set<ShaderError> ErrorSet;

    void AddShaderError(const std::string& message, int line, bool warning)
    {
        m_Errors.insert(ShaderError{message, std::string(), line, warning});
    }
    void Clear() { m_Errors.clear(); }
    bool HasErrors() const
    {
        for (const ShaderError& e : m_Errors)
            if (!e.warning)
                return true;
        return false;
    }
    const ErrorSet& GetErrors() const { return m_Errors; }
    size_t size() const { return m_Errors.size(); }

private:
    ErrorSet m_Errors;
};

inline void AddShaderError(ShaderErrors& errors, const std::string& message, int line, bool warning)
{
    errors.AddShaderError(message, line, warning);
}
inline void ClearShaderErrors(ShaderErrors& errors)
{
    errors.Clear();
}
inline bool HasShaderErrors(const ShaderErrors& errors)
{
    return errors.HasErrors();
}
