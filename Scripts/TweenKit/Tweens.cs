using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

namespace TweenKit
{
    // The kit's entry points. A tween starts when it is made and is advanced once a frame by
    // the kit's driver component, on the game clock or in real time; it ends after its last
    // loop or when its target is destroyed.
    public static class Tweens
    {
        // Advanced in the order they were made, so the newest tween of a property has the last
        // word.
        static readonly List<TweenBase> running = new List<TweenBase>();
        static TweenKitDriver driver;
        static bool keepAcrossScenes = true;
        static bool hideDriver = true;
        static bool replaceRunning;
        static bool driverFailed;

        // The kit's start-up options, before the first tween; without a call the kit starts
        // with (true, true, false).
        //   keepAcrossScenes: the driver survives level loads, and with it the tweens of objects
        //     that survive them too;
        //   hideDriver: the driver's game object is hidden from the hierarchy;
        //   replaceRunning: a new tween of a target's property takes that property over from
        //     the running tweens; one left with no property stops, without its callbacks.
        public static void Initialise(bool keepAcrossScenes, bool hideDriver, bool replaceRunning)
        {
            Tweens.keepAcrossScenes = keepAcrossScenes;
            Tweens.hideDriver = hideDriver;
            Tweens.replaceRunning = replaceRunning;
            EnsureDriver();
        }

        // Tweens the settings' properties of target from their values now (or after the
        // delay) over duration seconds a loop.
        public static Tween To(object target, float duration, TweenSettings settings) { return Make(target, duration, settings, false); }

        // One property to value, played once on the game clock.
        public static Tween To(object target, float duration, string property, Vector3 value) { return To(target, duration, new TweenSettings().Property(property, value)); }
        public static Tween To(object target, float duration, string property, float value) { return To(target, duration, new TweenSettings().Property(property, value)); }
        public static Tween To(object target, float duration, string property, Color value) { return To(target, duration, new TweenSettings().Property(property, value)); }
        public static Tween To(object target, float duration, string property, string value) { return To(target, duration, new TweenSettings().Property(property, value)); }

        // The other way round: the properties are set to the settings' values (relative: their
        // values now plus the offsets) at once and go back to their values now.
        public static Tween From(object target, float duration, TweenSettings settings) { return Make(target, duration, settings, true); }

        static Tween Make(object target, float duration, TweenSettings settings, bool from)
        {
            if (target == null || (target is Object && (Object)target == null))
            {
                Debug.LogError("Tween kit: a tween was asked for with no target");
                return null;
            }
            Tween tween = new Tween(target, duration, settings ?? new TweenSettings(), from);
            if (replaceRunning)
                TakeOver(tween);
            List(tween);
            return tween;
        }

        static void TakeOver(Tween tween)
        {
            foreach (TweenBase other in running)
            {
                Tween older = other as Tween;
                if (older == null || !older.listed || !SameTarget(older.Target, tween.Target) || older.tracks.Count == 0)
                    continue;
                foreach (PropertyTrack track in tween.tracks)
                    older.tracks.RemoveAll(t => t.name == track.name);
                if (older.tracks.Count == 0)
                    older.listed = false;
            }
        }

        // Two wrappers of one engine object are one target.
        static bool SameTarget(object a, object b)
        {
            Object x = a as Object, y = b as Object;
            return x != null && y != null ? x == y : ReferenceEquals(a, b);
        }

        internal static void List(TweenBase tween)
        {
            // From the moment it was asked for, however long the driver takes to make.
            tween.lastClock = Clock(tween.mode);
            EnsureDriver();
            tween.listed = true;
            running.Add(tween);
        }

        // Taken out at the end of the frame's pass; until then it is skipped.
        internal static void Unlist(TweenBase tween) { tween.listed = false; }

        static double Clock(TimeMode mode)
        {
            return mode == TimeMode.RealTime ? Time.realtimeSinceStartup : Time.time;
        }

        // One frame of every running tween, from the kit's driver.
        internal static void Step(TweenKitDriver from)
        {
            if (from != driver)
                return;
            double gameClock = Time.time;
            double realClock = Time.realtimeSinceStartup;
            // Tweens made by callbacks during the pass start with the next one.
            int count = running.Count;
            for (int i = 0; i < count; ++i)
            {
                TweenBase tween = running[i];
                if (tween.listed && !tween.complete && tween.Alive())
                    tween.Advance(tween.mode == TimeMode.RealTime ? realClock : gameClock);
            }
            running.RemoveAll(t => !t.listed || t.complete || !t.Alive());
        }

        static void EnsureDriver()
        {
            if (driver != null)
                return;
            GameObject go = new GameObject("Tween kit");
            driver = go.AddComponent<TweenKitDriver>();
            if (driver == null)
            {
                if (!driverFailed)
                    Debug.LogError("Tween kit: its driver component could not be made, so no tween moves");
                driverFailed = true;
                Object.Destroy(go);
                return;
            }
            driverFailed = false;
            if (keepAcrossScenes)
                Object.DontDestroyOnLoad(go);
            if (hideDriver)
                go.hideFlags = 1;
        }
    }
}
