using System;
using VireoEngine;

// The save menus' completion: the checkout's file saves report a failure by throwing, so the
// callback gets that exception, or null.
public static class SaveCallbacks
{
    const string FailedText = "The save failed: ";
    const string AtText = " at ";
    const string SavedText = "Saved";

    public static void Run(Action save, Component owner)
    {
        Exception error = null;
        try
        {
            save();
        }
        catch (Exception failure)
        {
            error = failure;
        }
        Saved(error, owner);
    }

    public static void Saved(Exception error, Component owner)
    {
        if (error != null)
            Debug.Log(FailedText + error.Message + AtText + owner.transform.position);
        else
            Debug.Log(SavedText);
    }
}
