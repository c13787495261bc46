using System.Collections.Generic;
using VireoEngine;

// The scene's pools of battle objects: per family one stack of inactive instances per kind,
// under the family's root. An empty stack makes a new instance from the kind's prefab.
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

    Dictionary<MobTypes, Stack<Mob>> mobPools;
    HashSet<Mob> pooledMobs;
    Dictionary<EffectTypes, Stack<Effect>> effectPools;
    // What the effect stacks hold, so that an instance given back twice is pooled once.
    HashSet<Effect> pooledEffects;
    Dictionary<SkillTypes, Stack<BaseSkill>> skillPools;
    HashSet<BaseSkill> pooledSkills;
    Dictionary<GameHelperTypes, Stack<GameHelper>> helperPools;
    HashSet<GameHelper> pooledHelpers;
    Dictionary<ProjectileTypes, Stack<Projectile>> projectilePools;
    HashSet<Projectile> pooledProjectiles;
    Dictionary<TowerTypes, Stack<BaseTower>> towerPools;
    HashSet<BaseTower> pooledTowers;

    public override void OnSingletonAwake()
    {
        mobPools = new Dictionary<MobTypes, Stack<Mob>>();
        pooledMobs = new HashSet<Mob>();
        effectPools = new Dictionary<EffectTypes, Stack<Effect>>();
        pooledEffects = new HashSet<Effect>();
        skillPools = new Dictionary<SkillTypes, Stack<BaseSkill>>();
        pooledSkills = new HashSet<BaseSkill>();
        helperPools = new Dictionary<GameHelperTypes, Stack<GameHelper>>();
        pooledHelpers = new HashSet<GameHelper>();
        projectilePools = new Dictionary<ProjectileTypes, Stack<Projectile>>();
        pooledProjectiles = new HashSet<Projectile>();
        towerPools = new Dictionary<TowerTypes, Stack<BaseTower>>();
        pooledTowers = new HashSet<BaseTower>();
    }

    public static Projectile SpawnProjectile(ProjectileTypes kind)
    {
        ObjectPool pool = instance;
        if (pool == null)
        {
            GameLog.Write(NoPoolText);
            return null;
        }
        Stack<Projectile> stack;
        if (pool.projectilePools.TryGetValue(kind, out stack))
            while (stack.Count > 0)
            {
                Projectile shot = stack.Pop();
                pool.pooledProjectiles.Remove(shot);
                if (shot == null)
                    continue;
                shot.Reset();
                shot.CachedGameObject.SetActive(true);
                return shot;
            }
        GameObject prefab = PrefabCache.GetProjectilePrefab(kind);
        if (prefab == null)
            return null;
        GameObject clone = Object.Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        clone.transform.parent = pool.ProjectileRoot;
        Projectile made = clone.GetComponent<Projectile>();
        if (made == null)
            Debug.LogError(NoComponentText + "projectile " + kind);
        return made;
    }

    // A projectile given back twice is pooled once.
    public static void DespawnProjectile(Projectile shot)
    {
        if (shot == null)
            return;
        ObjectPool pool = instance;
        if (pool == null || !pool.pooledProjectiles.Add(shot))
            return;
        Stack<Projectile> stack;
        if (!pool.projectilePools.TryGetValue(shot.projectileType, out stack))
        {
            stack = new Stack<Projectile>();
            pool.projectilePools[shot.projectileType] = stack;
        }
        shot.CachedTransform.parent = pool.ProjectileRoot;
        shot.CachedGameObject.SetActive(false);
        stack.Push(shot);
    }

    // A shot held somewhere else (a charging tower's muzzle) goes under the projectiles' root
    // when it leaves.
    public static void ParentToProjectileRoot(Projectile shot)
    {
        ObjectPool pool = instance;
        if (shot != null && pool != null)
            shot.CachedTransform.parent = pool.ProjectileRoot;
    }

    public static BaseTower SpawnBaseTower(TowerTypes kind)
    {
        ObjectPool pool = instance;
        if (pool == null)
        {
            GameLog.Write(NoPoolText);
            return null;
        }
        Stack<BaseTower> stack;
        if (pool.towerPools.TryGetValue(kind, out stack))
            while (stack.Count > 0)
            {
                BaseTower tower = stack.Pop();
                pool.pooledTowers.Remove(tower);
                if (tower == null)
                    continue;
                tower.ResetForReuse();
                tower.CachedGameObject.SetActive(true);
                return tower;
            }
        GameObject prefab = PrefabCache.GetTowerPrefab(kind);
        if (prefab == null)
            return null;
        GameObject clone = Object.Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        clone.transform.parent = pool.TowerRoot;
        BaseTower made = clone.GetComponent<BaseTower>();
        if (made == null)
        {
            Debug.LogError(NoComponentText + "tower " + kind);
            return null;
        }
        made.ResetForReuse();
        return made;
    }

    public static void DespawnBaseTower(BaseTower tower)
    {
        if (tower == null)
            return;
        ObjectPool pool = instance;
        if (pool == null || !pool.pooledTowers.Add(tower))
            return;
        Stack<BaseTower> stack;
        if (!pool.towerPools.TryGetValue(tower.towerType, out stack))
        {
            stack = new Stack<BaseTower>();
            pool.towerPools[tower.towerType] = stack;
        }
        tower.CachedTransform.parent = pool.TowerRoot;
        tower.CachedGameObject.SetActive(false);
        tower.OnDespawn();
        stack.Push(tower);
    }

    public static Mob SpawnMob(MobTypes kind)
    {
        ObjectPool pool = instance;
        if (pool == null)
        {
            GameLog.Write(NoPoolText);
            return null;
        }
        if (pool.HasMobPool(kind))
        {
            Stack<Mob> stack = pool.GetMobPool(kind);
            while (stack.Count > 0)
            {
                Mob mob = stack.Pop();
                pool.pooledMobs.Remove(mob);
                if (mob == null)
                    continue;
                mob.ResetForReuse();
                mob.CachedGameObject.SetActive(true);
                return mob;
            }
        }
        GameObject prefab = PrefabCache.GetMobPrefab(kind);
        if (prefab == null)
            return null;
        GameObject clone = Object.Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        Mob made = clone.GetComponent<Mob>();
        if (made == null)
        {
            Debug.LogError(NoComponentText + "mob " + kind);
            Object.Destroy(clone);
            return null;
        }
        made.CachedTransform.parent = pool.MobRoot;
        return made;
    }

    public static void DespawnMob(Mob mob)
    {
        if (mob == null)
            return;
        ObjectPool pool = instance;
        if (pool == null)
            return;
        if (pool.pooledMobs.Contains(mob))
            return;
        MobTypes kind = mob.mobType;
        if (!pool.HasMobPool(kind))
            pool.CreateMobPool(kind);
        mob.CachedTransform.parent = pool.MobRoot;
        mob.CachedGameObject.SetActive(false);
        pool.GetMobPool(kind).Push(mob);
        pool.pooledMobs.Add(mob);
    }

    internal bool HasMobPool(MobTypes kind)
    {
        return instance != null && mobPools != null && mobPools.ContainsKey(kind);
    }

    internal void CreateMobPool(MobTypes kind)
    {
        mobPools[kind] = new Stack<Mob>();
    }

    internal Stack<Mob> GetMobPool(MobTypes kind)
    {
        return mobPools[kind];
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

    public static BaseSkill SpawnBaseSkill(SkillTypes kind)
    {
        ObjectPool pool = instance;
        if (pool == null)
        {
            GameLog.Write(NoPoolText);
            return null;
        }
        Stack<BaseSkill> stack;
        if (pool.skillPools.TryGetValue(kind, out stack))
        {
            while (stack.Count > 0)
            {
                BaseSkill skill = stack.Pop();
                pool.pooledSkills.Remove(skill);
                if (skill == null)
                    continue;
                skill.ResetForReuse();
                skill.CachedGameObject.SetActive(true);
                return skill;
            }
        }
        GameObject prefab = PrefabCache.GetSkillPrefab(kind);
        if (prefab == null)
            return null;
        GameObject clone = Object.Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        BaseSkill made = clone.GetComponent<BaseSkill>();
        if (made == null)
        {
            Debug.LogError(NoComponentText + "skill " + kind);
            Object.Destroy(clone);
            return null;
        }
        made.CachedTransform.parent = pool.SkillRoot;
        return made;
    }

    public static void DespawnBaseSkill(BaseSkill skill)
    {
        if (skill == null)
            return;
        ObjectPool pool = instance;
        if (pool == null)
            return;
        if (!pool.pooledSkills.Add(skill))
            return;
        SkillTypes kind = skill.SkillType();
        Stack<BaseSkill> stack;
        if (!pool.skillPools.TryGetValue(kind, out stack))
        {
            stack = new Stack<BaseSkill>();
            pool.skillPools[kind] = stack;
        }
        skill.CachedTransform.parent = pool.SkillRoot;
        skill.CachedGameObject.SetActive(false);
        stack.Push(skill);
    }

    internal bool HasSkillPool(SkillTypes kind)
    {
        return instance != null && skillPools != null && skillPools.ContainsKey(kind);
    }

    public static GameHelper SpawnGameHelper(GameHelperTypes kind)
    {
        ObjectPool pool = instance;
        if (pool == null)
        {
            GameLog.Write(NoPoolText);
            return null;
        }
        Stack<GameHelper> stack;
        if (pool.helperPools.TryGetValue(kind, out stack))
        {
            while (stack.Count > 0)
            {
                GameHelper helper = stack.Pop();
                pool.pooledHelpers.Remove(helper);
                if (helper == null)
                    continue;
                helper.ResetForReuse();
                helper.CachedGameObject.SetActive(true);
                return helper;
            }
        }
        GameObject prefab = PrefabCache.GetGameHelperPrefab(kind);
        if (prefab == null)
            return null;
        GameObject clone = Object.Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        GameHelper made = clone.GetComponent<GameHelper>();
        if (made == null)
        {
            Debug.LogError(NoComponentText + "helper " + kind);
            Object.Destroy(clone);
            return null;
        }
        made.CachedTransform.parent = pool.HelperRoot;
        return made;
    }

    public static void DespawnGameHelper(GameHelper helper)
    {
        if (helper == null)
            return;
        ObjectPool pool = instance;
        if (pool == null)
            return;
        if (!pool.pooledHelpers.Add(helper))
            return;
        GameHelperTypes kind = helper.HelperType();
        Stack<GameHelper> stack;
        if (!pool.helperPools.TryGetValue(kind, out stack))
        {
            stack = new Stack<GameHelper>();
            pool.helperPools[kind] = stack;
        }
        helper.CachedTransform.parent = pool.HelperRoot;
        helper.CachedGameObject.SetActive(false);
        stack.Push(helper);
    }

    internal bool HasHelperPool(GameHelperTypes kind)
    {
        return instance != null && helperPools != null && helperPools.ContainsKey(kind);
    }
}
