using System.Collections.Generic;
using VireoEngine;

// The scene's pools of battle objects: per family one stack of inactive instances per kind,
// under the family's root. An empty stack makes a new instance from the kind's prefab. The
// families other than the effects join with their classes.
public class ObjectPool : SingletonBehaviour<ObjectPool>
{
    // Set on the pool's scene object, in the family order.
    public Transform ProjectileRoot;
    public Transform MobRoot;
    public Transform EffectRoot;
    public Transform SkillRoot;
    public Transform HelperRoot;
    public Transform TowerRoot;

    const string NoPoolText = "No object pool in the scene";
    const string NoComponentText = "The prefab has no component of its family, its clone is removed: ";

    Dictionary<EffectTypes, Stack<Effect>> effectPools;
    // What the effect stacks hold, so that an instance given back twice is pooled once.
    HashSet<Effect> pooledEffects;

    public override void OnSingletonAwake()
    {
        effectPools = new Dictionary<EffectTypes, Stack<Effect>>();
        pooledEffects = new HashSet<Effect>();
    }

    public static Effect SpawnEffect(EffectTypes kind)
    {
        ObjectPool pool = instance;
        if (pool == null)
        {
            GameLog.Write(NoPoolText);
            return null;
        }
        // One lookup of the kind's stack: a spawn runs many times a frame.
        Stack<Effect> stack;
        if (pool.effectPools != null && pool.effectPools.TryGetValue(kind, out stack))
        {
            // An instance that other code destroyed is left behind.
            while (stack.Count > 0)
            {
                Effect effect = stack.Pop();
                pool.pooledEffects.Remove(effect);
                if (effect == null)
                    continue;
                effect.CachedGameObject.SetActive(true);
                effect.Restart();
                return effect;
            }
        }
        GameObject prefab = PrefabCache.GetEffectPrefab(kind);
        if (prefab == null)
            return null;
        GameObject clone = Object.Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        Effect made = clone.GetComponent<Effect>();
        if (made == null)
        {
            Debug.LogError(NoComponentText + PrefabCache.EffectPrefabPath(kind));
            Object.Destroy(clone);
            return null;
        }
        made.CachedTransform.parent = pool.EffectRoot;
        made.Restart();
        made.CachedGameObject.SetActive(true);
        return made;
    }

    public static void DespawnEffect(Effect effect)
    {
        if (effect == null)
            return;
        ObjectPool pool = instance;
        if (pool == null)
            return;
        // Marked as pooled first: an instance already in its stack is not added again.
        if (!pool.pooledEffects.Add(effect))
            return;
        EffectTypes kind = effect.EffectType;
        Stack<Effect> stack;
        if (!pool.effectPools.TryGetValue(kind, out stack))
        {
            pool.CreateEffectPool(kind);
            stack = pool.GetEffectPool(kind);
        }
        effect.CachedTransform.parent = pool.EffectRoot;
        effect.CachedGameObject.SetActive(false);
        stack.Push(effect);
    }

    internal bool HasEffectPool(EffectTypes kind)
    {
        return instance != null && effectPools != null && effectPools.ContainsKey(kind);
    }

    internal void CreateEffectPool(EffectTypes kind)
    {
        effectPools[kind] = new Stack<Effect>();
    }

    internal Stack<Effect> GetEffectPool(EffectTypes kind)
    {
        return effectPools[kind];
    }
}
