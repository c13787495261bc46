#pragma once

#include <gtest/gtest.h>
#include <string>

// Collects what reports write to standard output while it is alive: every report of the
// log sink ends up there.
class CapturedOutput
{
public:
    CapturedOutput() { testing::internal::CaptureStdout(); }
    ~CapturedOutput() { Text(); }

    const std::string& Text()
    {
        if (!m_Done)
        {
            m_Text = testing::internal::GetCapturedStdout();
            m_Done = true;
        }
        return m_Text;
    }

    int Count(const std::string& needle)
    {
        const std::string& text = Text();
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

private:
    std::string m_Text;
    bool m_Done = false;
};
