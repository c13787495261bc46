#pragma once

// Test helpers: a temporary folder removed afterwards, and an environment variable set for
// the life of a scope. Nothing a test does may reach the user's real folders.
#include <cstdlib>
#include <filesystem>
#include <string>

class ScopedTestFolder
{
public:
    ScopedTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vireo-test-XXXXXX").string();
        if (mkdtemp(&pattern[0]))
            m_Path = pattern;
    }
    ~ScopedTestFolder()
    {
        if (!m_Path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Path, ignored);
        }
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

class ScopedEnvironment
{
public:
    // A null value unsets the variable.
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        const char* old = std::getenv(name);
        m_HadValue = old != nullptr;
        if (old)
            m_OldValue = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_OldValue.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_OldValue;
    bool m_HadValue;
};
