using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Stores the legacy animation component by its states: each state's own values, its name
    // and the locator of its clip.
    [PacksComponent(typeof(Animation))]
    public class SerializeAnimations : IComponentPacker
    {
        // The suffix the animation component gives to a queued copy of a state.
        public const string QueuedCopySuffix = " - Queued Clone";

        public class StoredState
        {
            public byte[] StateData;
            public string StateName;
            public AssetLocator ClipRef;
        }

        // A state's settable values; its name and clip are stored beside them.
        public class StateValues
        {
            public bool enabled;
            public float weight;
            public float time;
            public float speed;
        }

        public byte[] Pack(Component component)
        {
            Animation animation = (Animation)component;
            List<StoredState> states = new List<StoredState>();
            foreach (AnimationState state in animation)
            {
                StateValues values = new StateValues
                {
                    enabled = state.enabled, weight = state.weight, time = state.time, speed = state.speed
                };
                states.Add(new StoredState
                {
                    StateData = VireoSerializer.Serialize(values), StateName = state.name,
                    ClipRef = SaveGameManager.Current.AssetIdOf(state.clip)
                });
            }
            return VireoSerializer.Serialize(states);
        }

        // Runs once the whole restore has finished, when the level's identities and assets are back.
        public void Unpack(byte[] data, Component component)
        {
            VireoSerializer.QueueFinalAction(() => RestoreStates(data, component));
        }

        static void RestoreStates(byte[] data, Component component)
        {
            Animation animation = component as Animation;
            if (animation == null)
                return;
            HashSet<string> present = new HashSet<string>(StringComparer.Ordinal);
            foreach (AnimationState state in animation)
                present.Add(state.name);
            List<StoredState> states = VireoSerializer.Deserialize<List<StoredState>>(data);
            if (states == null)
                return;
            foreach (StoredState stored in states)
            {
                if (stored.ClipRef != null && stored.ClipRef.Position >= 0 && !present.Contains(stored.StateName))
                {
                    AnimationClip clip = SaveGameManager.Current.AssetForId(stored.ClipRef) as AnimationClip;
                    if (clip != null)
                    {
                        animation.AddClip(clip, stored.StateName);
                        present.Add(stored.StateName);
                    }
                }
                AnimationState target;
                if (stored.StateName.EndsWith(QueuedCopySuffix, StringComparison.Ordinal))
                    target = animation.PlayQueued(stored.StateName.Substring(0, stored.StateName.Length - QueuedCopySuffix.Length),
                                                  QueueMode.CompleteOthers, PlayMode.StopSameLayer);
                else
                    target = animation[stored.StateName];
                // A state whose clip could not be added has nothing to take its values.
                if (target == null)
                    continue;
                StateValues values = VireoSerializer.Deserialize<StateValues>(stored.StateData);
                if (values == null)
                    continue;
                target.enabled = values.enabled;
                target.weight = values.weight;
                target.time = values.time;
                target.speed = values.speed;
            }
        }
    }

    // Copies named fields of an object into a table and back.
    public static class FieldCopier
    {
        const BindingFlags InstanceFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

        public static void CaptureFields(Dictionary<string, object> table, object source, string[] names)
        {
            Type type = source.GetType();
            foreach (string name in names)
            {
                FieldInfo field = type.GetField(name, InstanceFields);
                if (field != null)
                    table[name] = field.GetValue(source);
            }
        }

        public static void RestoreFields(Dictionary<string, object> table, object target)
        {
            Type type = target.GetType();
            foreach (KeyValuePair<string, object> entry in table)
            {
                FieldInfo field = type.GetField(entry.Key, InstanceFields);
                if (field != null)
                    field.SetValue(target, entry.Value);
            }
        }
    }
}
