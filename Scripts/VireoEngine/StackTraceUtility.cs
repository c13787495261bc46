using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VireoEngine
{
    // Turns exceptions and call stacks into the log's stack-trace text: one frame per line,
    // "Namespace.Class:Method(ParameterTypes) (at file:line)". The engine calls these methods
    // by name and finds the file and line of a logged exception after the "(at " marker.
    public class StackTraceUtility
    {
        // Frames in files below it show paths relative to it.
        static string projectFolder = "";

        const string kNamespaceSeparator = ".";
        const string kPositionSeparator = ":";
        const string kOpening = "(";
        const string kClosing = ")";
        const string kListSeparator = ", ";
        const string kFileMarker = " (at ";
        const string kExceptionSeparator = ": ";
        const string kRethrowMarker = "Rethrow as ";

        // PostprocessStacktrace works on the runtime's own frame lines, which read
        // "at Namespace.Class.Method (Types) [0x0001c] in /path/File.cs:12".
        const string kSkipLinePrefix = "--- End of";
        const string kEngineEntryPrefix = "at VireoEngine.SetupCoroutine.";
        const string kSystemFrameCut = " [0x";
        static readonly string[] kSkippedLineTexts =
        {
            "(wrapper managed-to-native)", "(wrapper delegate-invoke)", "(wrapper runtime-invoke)"
        };
        const string kReflectionFramePrefix = "at System.Reflection.";
        const string kUnknownPositionSuffix = ":0";
        const string kFramePrefix = "at ";
        const string kOffsetOpening = " [0x";
        const string kOffsetClosing = "]";
        const string kUnknownFile = " in <filename unknown>:0";
        const string kFilePosition = ") in ";
        const string kFilePositionMarker = ")" + kFileMarker;

        static readonly string[] kSystemPrefixes =
        {
            "VireoEngine.", "VireoEditor.", "System.", "Mono.", "at VireoEngine.", "at System."
        };

        // File positions of the logging front itself say nothing about the script.
        const string kUnpositionedNamespace = "VireoEngine";
        const string kUnpositionedClass = "Debug";

        static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        public static string ExtractStringFromException(object exception)
        {
            string message, stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string trace = "";
            while (exception != null)
            {
                string exceptionTrace = exception.StackTrace ?? "";
                trace = trace.Length == 0 ? exceptionTrace : exceptionTrace + "\n" + trace;

                string text = exception.GetType().Name;
                if (exception.Message != null && exception.Message.Trim().Length != 0)
                    text = text + kExceptionSeparator + exception.Message;
                message = text;

                if (exception.InnerException != null)
                    trace = kRethrowMarker + text + "\n" + trace;
                exception = exception.InnerException;
            }
            builder.Append(trace + "\n");
            builder.Append(ExtractFormattedStackTrace(new StackTrace(1, true)));
            stackTrace = builder.ToString();
        }

        static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;
            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n')
                    continue;
                if (line.StartsWith(kSkipLinePrefix, StringComparison.Ordinal))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kEngineEntryPrefix, StringComparison.Ordinal))
                    break;

                if (stripEngineInternalInformation && i < lines.Length - 1 && IsSystemStacktraceType(line))
                {
                    if (IsSystemStacktraceType(lines[i + 1]))
                        continue;
                    int cut = line.IndexOf(kSystemFrameCut, StringComparison.Ordinal);
                    if (cut != -1)
                        line = line.Substring(0, cut);
                }

                if (ContainsAny(line, kSkippedLineTexts))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kReflectionFramePrefix, StringComparison.Ordinal) && line.EndsWith(kUnknownPositionSuffix, StringComparison.Ordinal))
                    continue;

                if (line.StartsWith(kFramePrefix, StringComparison.Ordinal))
                    line = line.Remove(0, 3);

                int opening = line.IndexOf(kOffsetOpening, StringComparison.Ordinal);
                int closing = opening != -1 ? line.IndexOf(kOffsetClosing, opening, StringComparison.Ordinal) : -1;
                if (opening != -1 && closing > opening)
                    line = line.Remove(opening, closing - opening + 1);

                line = line.Replace(kUnknownFile, "");
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');

                int position = line.LastIndexOf(kFilePosition, StringComparison.Ordinal);
                if (position != -1)
                {
                    line = line.Remove(position, 5);
                    line = line.Insert(position, kFilePositionMarker);
                    line = line + kClosing;
                }
                builder.Append(line + "\n");
            }
            return builder.ToString();
        }

        public static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type classType = method.DeclaringType;
                if (classType == null)
                    continue;

                string space = classType.Namespace;
                if (space != null && space.Length != 0)
                {
                    builder.Append(space);
                    builder.Append(kNamespaceSeparator);
                }
                builder.Append(classType.Name);
                builder.Append(kPositionSeparator);
                builder.Append(method.Name);
                builder.Append(kOpening);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        builder.Append(kListSeparator);
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(kClosing);

                string fileName = frame.GetFileName();
                if (fileName != null && !(classType.Name == kUnpositionedClass && classType.Namespace == kUnpositionedNamespace))
                {
                    builder.Append(kFileMarker);
                    if (projectFolder.Length != 0 && fileName.StartsWith(projectFolder, StringComparison.Ordinal))
                        fileName = fileName.Substring(projectFolder.Length);
                    builder.Append(fileName);
                    builder.Append(kPositionSeparator);
                    builder.Append(frame.GetFileLineNumber().ToString());
                    builder.Append(kClosing);
                }
                builder.Append("\n");
            }
            return builder.ToString();
        }

        static bool IsSystemStacktraceType(object name)
        {
            string line = (string)name;
            foreach (string prefix in kSystemPrefixes)
            {
                if (line.StartsWith(prefix, StringComparison.Ordinal))
                    return true;
            }
            return false;
        }

        static bool ContainsAny(string line, string[] texts)
        {
            foreach (string text in texts)
            {
                if (line.IndexOf(text, StringComparison.Ordinal) != -1)
                    return true;
            }
            return false;
        }
    }
}
