using System;
using VireoEngine;

namespace Serialization
{
    // The level save system's shared state.
    public static partial class LevelSerializer
    {
        // Set while a saved level is being restored: routines and animation waits stand still.
        public static bool IsRestoring;
    }

    // A member holding a point in game time, stored as its offset from the moment of saving.
    public class TimeOffsetConverter : IMemberConverter
    {
        public object ConvertOut(object value)
        {
            return (float)((double)(float)value - Time.time);
        }

        public object ConvertIn(object stored)
        {
            return (float)((double)Time.time + (float)stored);
        }
    }

    // Keeps a component class out of a saved level.
    [AttributeUsage(AttributeTargets.Class)]
    public class ExcludeFromCaptureAttribute : Attribute
    {
    }
}
