using System;
using System.Collections.Generic;
using System.IO;
using VireoEngine;

// The game's own message log: off until a caller enables it; then it keeps the latest lines
// with a time stamp, tells listeners of each line, can echo to the engine console and can dump
// the kept lines to a file in the persistent data folder.
public static class GameLog
{
    const string FileName = "GameLog.txt";
    const string PathSeparator = "/";
    const int Capacity = 100;
    const string StampOpening = "[";
    const string StampClosing = "] ";
    const string InfoPrefix = "Info: ";
    const string WarningPrefix = "Warning: ";
    const string ErrorPrefix = "Error: ";
    const string ExceptionPrefix = "Exception: ";
    const string EntrySuffix = "";
    const string DumpStartText = "Writing the game log to ";
    const string DumpDoneText = "The game log is written";
    const string DumpFailedText = "The game log could not be written";
    const string CloseFailedText = "The game log file could not be closed";
    const string ReasonText = "Reason: ";

    static readonly List<string> lines = new List<string>();
    static bool enabled;
    static bool echoToConsole;

    public static event Action<string> MessageLogged;

    public static List<string> Lines { get { return lines; } }
    public static bool Enabled { get { return enabled; } set { enabled = value; } }
    public static bool EchoToConsole { get { return echoToConsole; } set { echoToConsole = value; } }

    public static void Write(string message)
    {
        if (!enabled)
            return;
        Append(message);
        if (echoToConsole)
            Debug.Log(message);
    }

    public static void Info(string message)
    {
        if (!enabled)
            return;
        Append(InfoPrefix + message + EntrySuffix);
        if (echoToConsole)
            Debug.Log(message);
    }

    public static void Warning(string message)
    {
        if (!enabled)
            return;
        Append(WarningPrefix + message + EntrySuffix);
        if (echoToConsole)
            Debug.LogWarning(message);
    }

    public static void Error(string message)
    {
        if (!enabled)
            return;
        Append(ErrorPrefix + message + EntrySuffix);
        if (echoToConsole)
            Debug.LogError(message);
    }

    public static void Exception(Exception exception)
    {
        if (!enabled)
            return;
        Append(ExceptionPrefix + (exception != null ? exception.ToString() : string.Empty) + EntrySuffix);
        if (echoToConsole && exception != null)
            Debug.LogException(exception);
    }

    static void Append(string entry)
    {
        string line = StampOpening + DateTime.Now.ToString() + StampClosing + entry;
        if (lines.Count > Capacity)
            lines.RemoveAt(0);
        lines.Add(line);
        Action<string> handlers = MessageLogged;
        if (handlers == null || !Application.isPlaying)
            return;
        // Each listener on its own: one that throws must not make a report throw, nor keep the
        // others from hearing of the line.
        foreach (Delegate handler in handlers.GetInvocationList())
        {
            try
            {
                ((Action<string>)handler)(line);
            }
            catch (Exception failure)
            {
                Debug.LogError("A game log listener failed: " + failure.Message);
            }
        }
    }

    public static void DumpToFile()
    {
        StreamWriter writer = null;
        try
        {
            string folder = Application.persistentDataPath;
            if (!Directory.Exists(folder))
                Directory.CreateDirectory(folder);
            string path = folder + PathSeparator + FileName;
            Write(DumpStartText + path);
            writer = new StreamWriter(path, false);
            foreach (string line in lines)
                writer.Write(line + "\n");
            writer.Flush();
            Write(DumpDoneText);
        }
        catch (Exception failure)
        {
            Error(DumpFailedText);
            Error(ReasonText + failure.Message);
        }
        finally
        {
            if (writer != null)
            {
                try
                {
                    writer.Close();
                }
                catch (Exception failure)
                {
                    Error(CloseFailedText);
                    Error(ReasonText + failure.Message);
                }
            }
        }
    }
}
