// One line of the debug log screen and its lines wrapped to the screen's width.
public class DebugLogEntry
{
    public string line;
    public string[] wrappedLines;
}
