using System;
using System.Collections;
using System.Reflection;
using VireoEngine;

namespace ScriptUtilities
{
    // A base for game scripts that start their routines through the routine runner.
    public class RoutineBehaviour : MonoBehaviour
    {
        public RoutineJob StartRoutine(IEnumerator routine)
        {
            return RoutineJob.Run(this, routine);
        }

        // Only a method whose declared result is the routine enumerator is started.
        public RoutineJob StartRoutine(string methodName)
        {
            MethodInfo method = GetType().GetMethod(methodName, BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public |
                                                                BindingFlags.NonPublic);
            if (method.ReturnType != typeof(IEnumerator))
                return null;
            IEnumerator routine = (IEnumerator)method.Invoke(method.IsStatic ? null : this, null);
            return StartRoutine(routine);
        }
    }

    // Fills its object's animation component with every clip of a resources folder.
    public class AnimationClipLoader : MonoBehaviour
    {
        public const string PathPrefix = "Animations/";
        public const string NameSeparator = "@";

        public string folder = string.Empty;

        void Start()
        {
            Animation animation = GetComponent<Animation>();
            foreach (VireoEngine.Object loaded in Resources.LoadAll(PathPrefix + folder, typeof(AnimationClip)))
            {
                AnimationClip clip = (AnimationClip)loaded;
                string name = clip.name;
                int separator = name.IndexOf(NameSeparator, StringComparison.Ordinal);
                if (separator >= 0)
                    name = name.Substring(separator + NameSeparator.Length);
                animation.AddClip(clip, name);
            }
            foreach (AnimationState state in animation)
                state.enabled = true;
        }
    }

    public class EmptyBehaviour : MonoBehaviour
    {
    }

    public static partial class ScriptHelpers
    {
        public static RoutineJob FadeVolume(GameObject go, float targetVolume, float duration, float? startVolume = null)
        {
            return RoutineJob.RunOn<RoutineRunner>(go, FadeVolumeRoutine(go.GetComponent<AudioSource>(), targetVolume, duration, startVolume));
        }

        // One step a frame; the first step already changes the volume and the last sets the
        // target exactly.
        public static IEnumerator FadeVolumeRoutine(AudioSource source, float targetVolume, float duration, float? startVolume = null)
        {
            float start = startVolume.HasValue ? startVolume.Value : source.volume;
            float t = 0f;
            while (t < 1f)
            {
                t += Time.deltaTime / duration;
                source.volume = Mathf.Lerp(start, targetVolume, t);
                yield return null;
            }
        }
    }
}
