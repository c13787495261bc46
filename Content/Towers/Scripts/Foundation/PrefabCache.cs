using System;
using System.Collections.Generic;
using VireoEngine;

// The prefabs of the pooled families, the constructions, the interface and the sound player,
// loaded from the resources on first use and kept until Clear; and uncached loads of
// textures and of the widget kit's atlases and typefaces. A kind's prefab is its family's
// folder followed by the member's name; a miss is not remembered.
public static class PrefabCache
{
    const string ConstructionFolder = "Prefabs/Constructions/";
    const string TowerFolder = "Prefabs/Towers/";
    const string ProjectileFolder = "Prefabs/Projectiles/";
    const string MobFolder = "Prefabs/Mobs/";
    const string EffectFolder = "Prefabs/Effects/";
    const string SkillFolder = "Prefabs/Skills/";
    const string HelperFolder = "Prefabs/Helpers/";
    const string InterfaceFolder = "Prefabs/Interface/";
    public const string SoundPlayerPath = "Prefabs/SoundPlayer";
    const string LocalizedTextureFolder = "Textures/Localized/";
    const string LocalizedTextureSeparator = "/";
    const string TextureFolder = "Textures/";
    const string AtlasFolder = "Atlases/";
    public const string FontFolder = "Fonts/";

    static readonly Dictionary<ConstructionTypes, GameObject> constructions = new Dictionary<ConstructionTypes, GameObject>();
    static readonly Dictionary<TowerTypes, GameObject> towers = new Dictionary<TowerTypes, GameObject>();
    static readonly Dictionary<ProjectileTypes, GameObject> projectiles = new Dictionary<ProjectileTypes, GameObject>();
    static readonly Dictionary<MobTypes, GameObject> mobs = new Dictionary<MobTypes, GameObject>();
    static readonly Dictionary<EffectTypes, GameObject> effects = new Dictionary<EffectTypes, GameObject>();
    static readonly Dictionary<SkillTypes, GameObject> skills = new Dictionary<SkillTypes, GameObject>();
    static readonly Dictionary<GameHelperTypes, GameObject> helpers = new Dictionary<GameHelperTypes, GameObject>();
    static readonly Dictionary<string, GameObject> interfacePrefabs = new Dictionary<string, GameObject>();
    static GameObject soundPlayer;

    public static GameObject GetConstructionPrefab(ConstructionTypes kind) { return Get(constructions, ConstructionFolder, kind); }
    public static GameObject GetTowerPrefab(TowerTypes kind) { return Get(towers, TowerFolder, kind); }
    public static GameObject GetProjectilePrefab(ProjectileTypes kind) { return Get(projectiles, ProjectileFolder, kind); }
    public static GameObject GetMobPrefab(MobTypes kind) { return Get(mobs, MobFolder, kind); }
    public static GameObject GetEffectPrefab(EffectTypes kind) { return Get(effects, EffectFolder, kind); }
    public static GameObject GetSkillPrefab(SkillTypes kind) { return Get(skills, SkillFolder, kind); }
    public static GameObject GetGameHelperPrefab(GameHelperTypes kind) { return Get(helpers, HelperFolder, kind); }

    // The resource path of an effect kind's prefab, for messages about it.
    public static string EffectPrefabPath(EffectTypes kind) { return EffectFolder + kind.ToString(); }

    public static GameObject GetUIPrefab(string name)
    {
        if (name == null)
            return null;
        GameObject prefab;
        if (interfacePrefabs.TryGetValue(name, out prefab))
            return prefab;
        prefab = LoadGameObject(InterfaceFolder + name);
        if (prefab != null)
            interfacePrefabs[name] = prefab;
        return prefab;
    }

    public static GameObject GetSoundPlayerPrefab()
    {
        if (soundPlayer == null)
            soundPlayer = LoadGameObject(SoundPlayerPath);
        return soundPlayer;
    }

    public static Texture LoadLocalizedTexture(string name)
    {
        return Resources.Load(LocalizedTextureFolder + TextTable.Language + LocalizedTextureSeparator + name, typeof(Texture)) as Texture;
    }

    public static Texture LoadTexture(string name)
    {
        return Resources.Load(TextureFolder + name, typeof(Texture)) as Texture;
    }

    public static UISpriteAtlas LoadAtlas(string name)
    {
        return Resources.Load(AtlasFolder + name, typeof(UISpriteAtlas)) as UISpriteAtlas;
    }

    public static UITypeface LoadFont(string name)
    {
        return Resources.Load(FontFolder + name, typeof(UITypeface)) as UITypeface;
    }

    public static void Clear()
    {
        constructions.Clear();
        towers.Clear();
        projectiles.Clear();
        mobs.Clear();
        effects.Clear();
        skills.Clear();
        helpers.Clear();
        interfacePrefabs.Clear();
        Resources.UnloadUnusedAssets();
    }

    static GameObject Get<TKind>(Dictionary<TKind, GameObject> table, string folder, TKind kind)
    {
        GameObject prefab;
        if (table.TryGetValue(kind, out prefab))
            return prefab;
        prefab = LoadGameObject(folder + kind.ToString());
        if (prefab != null)
            table[kind] = prefab;
        return prefab;
    }

    static GameObject LoadGameObject(string path)
    {
        return Resources.Load(path) as GameObject;
    }
}
