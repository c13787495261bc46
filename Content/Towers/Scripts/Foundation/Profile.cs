using System;
using System.Collections.Generic;

// The player's profile: here the completed tutorial and hint steps, by event type.
[Serializable]
public class Profile
{
    public Dictionary<GameEventTypes, List<string>> CompletedEventKeys = new Dictionary<GameEventTypes, List<string>>();

    public void MarkEventKeyDone(GameEventTypes type, string key)
    {
        List<string> keys;
        if (!CompletedEventKeys.TryGetValue(type, out keys))
        {
            keys = new List<string>();
            CompletedEventKeys.Add(type, keys);
        }
        if (!keys.Contains(key))
            keys.Add(key);
    }

    public void ClearEventKey(GameEventTypes type, string key)
    {
        List<string> keys;
        if (CompletedEventKeys.TryGetValue(type, out keys))
            keys.Remove(key);
    }

    public bool IsEventKeyDone(GameEventTypes type, string key)
    {
        List<string> keys;
        return CompletedEventKeys.TryGetValue(type, out keys) && keys.Contains(key);
    }
}
