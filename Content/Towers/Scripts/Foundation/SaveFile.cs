using System;
using System.IO;
using VireoEngine;

// The steps the game's save files share. A save goes to a temporary file renamed over the old
// one, so a failed or cut-off write keeps the previous file; a file that cannot be read is kept
// aside under the next free name before anything replaces it; a file larger than any the game
// writes is refused before it is read, as a damaged one.
internal static class SaveFile
{
    const string TemporarySuffix = ".tmp";
    const string DamagedSuffix = ".damaged";

    // Opens the file for reading, refusing it when it holds more than the bound.
    public static FileStream OpenForReading(string path, long bound)
    {
        FileStream stream = new FileStream(path, FileMode.Open, FileAccess.Read);
        long length;
        try
        {
            length = stream.Length;
        }
        catch (Exception)
        {
            stream.Close();
            throw;
        }
        if (length > bound)
        {
            stream.Close();
            throw new InvalidDataException("The file holds " + length + " bytes, more than the " + bound + " a save may hold");
        }
        return stream;
    }

    // Writes the file through the temporary file; answers whether the file holds what was
    // written. The log names what is saved ("the settings", "the profiles"); a failure is
    // logged and leaves the previous file.
    public static bool Write(string path, string what, Action<Stream> write)
    {
        FileStream stream = null;
        string temporary = null;
        try
        {
            string folder = Application.persistentDataPath;
            if (!Directory.Exists(folder))
                Directory.CreateDirectory(folder);
            temporary = path + TemporarySuffix;
            GameLog.Info("Saving " + what + " to " + path);
            stream = new FileStream(temporary, FileMode.Create, FileAccess.Write);
            write(stream);
            stream.Flush();
            stream.Close();
            stream = null;
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
            temporary = null;
            return true;
        }
        catch (Exception failure)
        {
            GameLog.Error(Capitalised(what) + " could not be saved");
            GameLog.Exception(failure);
            return false;
        }
        finally
        {
            Close(stream);
            // A temporary file the failure left behind is of no use.
            if (temporary != null)
            {
                try
                {
                    if (File.Exists(temporary))
                        File.Delete(temporary);
                }
                catch (Exception)
                {
                }
            }
        }
    }

    // Closes a stream when there is one; a failure while closing goes to the log.
    public static void Close(Stream stream)
    {
        if (stream == null)
            return;
        try
        {
            stream.Close();
        }
        catch (Exception failure)
        {
            GameLog.Exception(failure);
        }
    }

    // Moves an unreadable file out of the way under the next free name beside it, an earlier
    // damaged file keeping its name too; answers the new name. A failure to move is thrown.
    public static string KeepAside(string path)
    {
        string aside = path + DamagedSuffix;
        for (int n = 2; File.Exists(aside) || Directory.Exists(aside); ++n)
            aside = path + DamagedSuffix + n;
        File.Move(path, aside);
        return aside;
    }

    static string Capitalised(string what)
    {
        return what.Length > 0 ? char.ToUpperInvariant(what[0]) + what.Substring(1) : what;
    }
}
