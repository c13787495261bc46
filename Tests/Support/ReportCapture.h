#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Utilities/LogAssert.h"

// One report as the log's listeners saw it. File, line, mode and instance ID come with the
// reports made through ReportMessage; a report handed straight to the listeners (a script
// exception) has an empty file, line -1, mode 0 and instance ID 0.
struct CapturedReport
{
    std::string message;
    std::string stackTrace;
    LogType type;
    std::string file;
    int line;
    int mode;
    int instanceID;
};

// Collects every report, from any thread, and every console line while it lives. Every capture
// alive sees everything. It holds the log's rewrite callback, script log callback and console
// sink meanwhile and clears them when the last capture ends, so a test that installs one of
// them itself does so outside a capture's life. Read the results once the reporting threads
// are quiet.
class ReportCapture
{
public:
    ReportCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (Live().empty())
        {
            SetScriptLogCallback(&Listen, true);
            SetConsoleLogSink(&Sink);
            SetLogMessageRewriteCallback(&Rewrite);
        }
        Live().push_back(this);
    }
    ~ReportCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Live().erase(std::find(Live().begin(), Live().end(), this));
        if (Live().empty())
        {
            SetLogMessageRewriteCallback(nullptr);
            SetScriptLogCallback(nullptr, false);
            SetConsoleLogSink(nullptr);
        }
    }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<CapturedReport>& Reports() const { return m_Reports; }
    const std::vector<std::string>& Messages() const { return m_Messages; }
    size_t Count() const { return m_Reports.size(); }
    // Reports whose message is exactly the text.
    int Count(const std::string& message) const
    {
        return int(std::count(m_Messages.begin(), m_Messages.end(), message));
    }
    int CountContaining(const std::string& text) const
    {
        return int(std::count_if(m_Messages.begin(), m_Messages.end(),
                                 [&](const std::string& m) { return m.find(text) != std::string::npos; }));
    }
    int CountOfType(LogType type) const
    {
        return int(std::count_if(m_Reports.begin(), m_Reports.end(),
                                 [&](const CapturedReport& r) { return r.type == type; }));
    }

    // Console output as printed, one entry per print (report lines included).
    const std::vector<std::string>& ConsoleLines() const { return m_ConsoleLines; }
    const std::string& Console() const { return m_Console; }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        m_Reports.clear();
        m_Messages.clear();
        m_ConsoleLines.clear();
        m_Console.clear();
    }

private:
    // What the rewrite callback learnt of the report this thread is writing; the listeners
    // hear of it next, on the same thread.
    struct Details
    {
        bool known = false;
        std::string file;
        int line = -1;
        int mode = 0;
        int instanceID = 0;
    };

    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<ReportCapture*>& Live()
    {
        static std::vector<ReportCapture*> live;
        return live;
    }
    static Details& Pending()
    {
        static thread_local Details details;
        return details;
    }

    static void Rewrite(const std::string&, std::string&, std::string&, int, std::string& file, int& line, int mode,
                        int instanceID)
    {
        Details& details = Pending();
        details.known = true;
        details.file = file;
        details.line = line;
        details.mode = mode;
        details.instanceID = instanceID;
    }

    static void Listen(const std::string& message, const std::string& stackTrace, LogType type)
    {
        Details details;
        std::swap(details, Pending());
        CapturedReport report{message, stackTrace, type, "", -1, 0, 0};
        if (details.known)
        {
            report.file = details.file;
            report.line = details.line;
            report.mode = details.mode;
            report.instanceID = details.instanceID;
        }
        std::lock_guard<std::mutex> lock(Mutex());
        for (ReportCapture* capture : Live())
        {
            capture->m_Reports.push_back(report);
            capture->m_Messages.push_back(message);
        }
    }

    static void Sink(int, const char* format, va_list args)
    {
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (length < 0)
            return;
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(size_t(length));
        std::lock_guard<std::mutex> lock(Mutex());
        for (ReportCapture* capture : Live())
        {
            capture->m_ConsoleLines.push_back(text);
            capture->m_Console += text;
        }
    }

    std::vector<CapturedReport> m_Reports;
    std::vector<std::string> m_Messages;
    std::vector<std::string> m_ConsoleLines;
    std::string m_Console;
};
