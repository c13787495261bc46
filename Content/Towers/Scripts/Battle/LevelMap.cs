using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// The level's layout as live objects: path nodes and the road links between them, the
// constructions, the waves, the outcome rules and a trigger box over the grid. The layout is
// stored in the component as a level design (DesignData) and built once when it wakes.
public class LevelMap : MonoBehaviour
{
    public static readonly string MapTag = "Map";
    public const string LinkLayerName = "Ground";
    const string ContainerName = "Layout";
    const string ConstructionRootName = "Constructions";
    const string LinkRootName = "Links";
    const string ControllerName = "LevelController";
    const string BuildErrorPrefix = "The level design could not be built: ";
    const string NoComponentText = "The construction prefab has no construction component: ";
    const string NoPrefabText = "No construction prefab for ";
    const string NoConstructionText = "no construction could be made for ";
    const string NotListedText = "The build place to remove is not one of the map's";

    public GameObject ConstructionRoot;
    public GameObject LinkRoot;
    public LevelController LevelController;
    public List<PathNode> Nodes;
    public List<PathLink> Links;
    public List<BuildSite> BuildPlaces;
    public List<WaveDefinition> Waves;
    public List<TrapMarker> RoutedConstructions;
    public List<IncomeMarker> OrientedConstructions;
    public LevelState Rules;
    public byte[] DesignData;
    public BoxCollider GridCollider;
    public int width = 20;
    public int height = 15;
    bool buildFailed;

    // The last build stopped at a failure: the level is incomplete and must not be played.
    public bool BuildFailed { get { return buildFailed; } }

    public int Width
    {
        get { return width; }
        set
        {
            if (value == width)
                return;
            width = Math.Abs(value);
            UpdateGridCollider();
        }
    }

    public int Height
    {
        get { return height; }
        set
        {
            if (value == height)
                return;
            height = Math.Abs(value);
            UpdateGridCollider();
        }
    }

    // The box over the grid, so that cell (i, j) has its centre at x = i, z = j.
    public void UpdateGridCollider()
    {
        if (GridCollider == null)
        {
            GridCollider = GetComponent<BoxCollider>();
            if (GridCollider == null)
            {
                GridCollider = gameObject.AddComponent<BoxCollider>();
                GridCollider.isTrigger = true;
            }
        }
        GridCollider.center = new Vector3(width / 2f - 0.5f, -0.01f, height / 2f - 0.5f);
        GridCollider.size = new Vector3(width, 0f, height);
    }

    void Awake()
    {
        GameContext.LevelMap = this;
        BuildFromDesign();
        if (Application.isPlaying)
            RenderSettings.ambientLight = new Color(0.38f, 0.38f, 0.38f, 1f);
    }

    void OnDestroy()
    {
        if (GameContext.LevelMap == this)
            GameContext.LevelMap = null;
    }

    static void DestroyObject(GameObject target)
    {
        if (Application.isPlaying)
            Object.Destroy(target);
        else
            Object.DestroyImmediate(target);
    }

    public void PrepareHierarchy()
    {
        LevelController = Object.FindObjectOfType(typeof(LevelController)) as LevelController;
        if (LevelController == null)
        {
            GameObject made = new GameObject(ControllerName);
            made.transform.position = Vector3.zero;
            LevelController = made.AddComponent<LevelController>();
        }
        Transform old = transform.Find(ContainerName);
        if (old != null)
            DestroyObject(old.gameObject);
        GameObject container = MakeChild(ContainerName, transform);
        ConstructionRoot = MakeChild(ConstructionRootName, container.transform);
        LinkRoot = MakeChild(LinkRootName, container.transform);
    }

    static GameObject MakeChild(string name, Transform parent)
    {
        GameObject made = new GameObject(name);
        made.transform.parent = parent;
        made.transform.localPosition = Vector3.zero;
        return made;
    }

    public void BuildFromDesign()
    {
        try
        {
            if (DesignData == null)
                return;
            byte[] bytes = DesignData;
            DesignData = null;
            buildFailed = true;
            LevelLayout design = DesignBinder.Read(bytes);
            PrepareHierarchy();
            Build(design);
            buildFailed = false;
        }
        catch (Exception failure)
        {
            Debug.LogError(BuildErrorPrefix + failure.GetType().Name + ": " + failure.Message);
        }
    }

    void Build(LevelLayout design)
    {
        if (design.Nodes != null && design.Nodes.Length > 0)
        {
            Nodes = new List<PathNode>(design.Nodes.Length);
            foreach (LayoutNode record in design.Nodes)
                AddNode(new PathNode(record.Position.ToVector3()));
        }
        if (design.Links != null && design.Links.Length > 0)
        {
            Links = new List<PathLink>(design.Links.Length);
            foreach (LayoutLink record in design.Links)
                AddLink(Nodes[record.From], Nodes[record.To], record.Kind, record.Marked);
            RefreshLinks();
        }
        if (design.BuildPlaces != null)
        {
            BuildPlaces = new List<BuildSite>(design.BuildPlaces.Length);
            foreach (SerialVector position in design.BuildPlaces)
                AddBuildPlace(position.ToVector3());
        }
        if (design.Waves != null && design.Waves.Length > 0)
        {
            Waves = new List<WaveDefinition>(design.Waves);
            foreach (WaveDefinition wave in Waves)
                if (wave.groups != null)
                    foreach (SpawnGroup group in wave.groups)
                        group.entryNode = group.PathIndex < 0 ? null : Nodes[group.PathIndex];
        }
        else
            Waves = new List<WaveDefinition>();
        int difficulty = CurrentDifficulty();
        if (design.TrapMarkers != null)
        {
            RoutedConstructions = new List<TrapMarker>(design.TrapMarkers.Length);
            foreach (TrapMarkerRecord record in design.TrapMarkers)
            {
                TrapMarker trap = AddRoutedConstruction(record.Position.ToVector3());
                if (trap == null)
                    throw new InvalidOperationException(NoConstructionText + ConstructionTypes.TrapMarker);
                if (record.Links != null)
                {
                    trap.Nodes = new List<PathNode>(record.Links.Length);
                    foreach (short index in record.Links)
                        trap.Nodes.Add(Nodes[index]);
                }
                trap.ActivationCost = ValueForDifficulty(record, difficulty);
                trap.Active = record.Active;
            }
        }
        if (design.IncomeMarkers != null)
        {
            OrientedConstructions = new List<IncomeMarker>(design.IncomeMarkers.Length);
            foreach (IncomeMarkerRecord record in design.IncomeMarkers)
            {
                IncomeMarker marker = AddOrientedConstruction(record.Position.ToVector3(), record.Heading);
                if (marker == null)
                    throw new InvalidOperationException(NoConstructionText + ConstructionTypes.IncomeMarker);
                marker.Active = record.Active;
                marker.Heading = record.Heading;
                marker.ActivationCost = record.Cost;
                marker.IncomeAmount = record.Amount;
                marker.IncomeInterval = record.Interval;
            }
        }
        // The nodes are new and open; the traps above have closed theirs already, so the
        // closed flags are not cleared here.
        if (Nodes != null && design.Nodes != null)
            for (int i = 0; i < design.Nodes.Length; ++i)
            {
                LayoutNode record = design.Nodes[i];
                PathNode node = Nodes[i];
                node.FixedEnd = DecodeLinkEnd(record.Link);
                if (record.RouteRules != null)
                {
                    node.RouteRules = new List<RouteRule>(record.RouteRules.Length);
                    foreach (object item in record.RouteRules)
                        node.RouteRules.Add((RouteRule)item);
                    foreach (RouteRule rule in node.RouteRules)
                    {
                        rule.Target = DecodeLinkEnd(rule.TargetCode);
                        if (rule.Conditions == null)
                            rule.Conditions = new List<RouteCondition>();
                        foreach (RouteCondition condition in rule.Conditions)
                            DecodeConditionTarget(condition);
                    }
                }
                if (record.TriggerRules != null)
                {
                    node.TriggerRules = new List<TriggerRule>(record.TriggerRules.Length);
                    foreach (object item in record.TriggerRules)
                        node.TriggerRules.Add((TriggerRule)item);
                    foreach (TriggerRule rule in node.TriggerRules)
                    {
                        DecodeActionTarget(rule.Action);
                        if (rule.Conditions == null)
                            rule.Conditions = new List<RouteCondition>();
                        foreach (RouteCondition condition in rule.Conditions)
                            DecodeConditionTarget(condition);
                    }
                }
            }
        if (design.Rules != null)
        {
            Rules = design.Rules;
            if (Rules.NeedMarkers && Rules.MarkerIndices != null)
            {
                Rules.Markers = new TrapMarker[Rules.MarkerIndices.Length];
                for (int i = 0; i < Rules.MarkerIndices.Length; ++i)
                    Rules.Markers[i] = RoutedConstructions[Rules.MarkerIndices[i]];
            }
        }
        else
            Rules = new LevelState();
    }

    // The profile's difficulty once profiles exist; without a current profile, 1, the
    // profile's default.
    // The current profile's difficulty; a level played with no profile plays on 1.
    public static int CurrentDifficulty()
    {
        Profile profile = ProfileStore.CurrentProfile;
        return profile != null ? (int)profile.Difficulty : 1;
    }

    // A trap record's value for a difficulty: the first for 0, the second for 1, else the third.
    public static int ValueForDifficulty(TrapMarkerRecord record, int difficulty)
    {
        return difficulty == 0 ? record.EasyCost : difficulty == 1 ? record.NormalCost : record.HardCost;
    }

    public void AddNode(PathNode node)
    {
        if (Nodes == null)
            Nodes = new List<PathNode>();
        Nodes.Add(node);
    }

    public void AddLink(PathNode first, PathNode second, int kind, bool marked)
    {
        if (Links == null)
            Links = new List<PathLink>();
        GameObject made = new GameObject(PathLink.RoadTag);
        made.transform.parent = LinkRoot == null ? null : LinkRoot.transform;
        made.layer = LayerMask.NameToLayer(LinkLayerName);
        PathLink link = made.AddComponent<PathLink>();
        link.Init(first, second, kind, marked);
        Links.Add(link);
    }

    public void RemoveLink(PathLink link)
    {
        if (Links != null)
            Links.Remove(link);
        link.Remove();
    }

    public void RefreshLinks()
    {
        if (Links == null)
            return;
        foreach (PathLink link in Links)
        {
            link.FirstEnd.BuildLanes();
            link.SecondEnd.BuildLanes();
            link.Refresh();
        }
    }

    T MakeConstruction<T>(ConstructionTypes kind, Vector3 position) where T : Component
    {
        GameObject prefab = PrefabCache.GetConstructionPrefab(kind);
        if (prefab == null)
        {
            Debug.LogError(NoPrefabText + kind);
            return null;
        }
        GameObject instance = Object.Instantiate(prefab) as GameObject;
        T component = instance == null ? null : instance.GetComponent<T>();
        if (component == null)
        {
            if (instance != null)
                DestroyObject(instance);
            Debug.LogError(NoComponentText + kind);
            return null;
        }
        component.transform.position = position;
        return component;
    }

    void Parent(Component construction)
    {
        construction.transform.parent = ConstructionRoot == null ? null : ConstructionRoot.transform;
    }

    public BuildSite AddBuildPlace(Vector3 position)
    {
        if (BuildPlaces == null)
            BuildPlaces = new List<BuildSite>();
        BuildSite place = MakeConstruction<BuildSite>(ConstructionTypes.BuildSite, position);
        if (place == null)
            return null;
        BuildPlaces.Add(place);
        Parent(place);
        return place;
    }

    // The last place moves into the removed one's slot.
    public void RemoveBuildPlace(BuildSite place)
    {
        int index = BuildPlaces == null ? -1 : BuildPlaces.IndexOf(place);
        if (index < 0)
        {
            Debug.LogWarning(NotListedText);
            return;
        }
        int last = BuildPlaces.Count - 1;
        BuildPlaces[index] = BuildPlaces[last];
        BuildPlaces.RemoveAt(last);
        if (place != null)
            DestroyObject(place.gameObject);
    }

    public TrapMarker AddRoutedConstruction(Vector3 position)
    {
        if (RoutedConstructions == null)
            RoutedConstructions = new List<TrapMarker>();
        TrapMarker trap = MakeConstruction<TrapMarker>(ConstructionTypes.TrapMarker, position);
        if (trap == null)
            return null;
        trap.Active = false;
        RoutedConstructions.Add(trap);
        Parent(trap);
        return trap;
    }

    public void RemoveRoutedConstruction(TrapMarker trap)
    {
        if (RoutedConstructions != null)
            RoutedConstructions.Remove(trap);
        if (trap != null)
            DestroyObject(trap.gameObject);
    }

    public IncomeMarker AddOrientedConstruction(Vector3 position, float yaw)
    {
        if (OrientedConstructions == null)
            OrientedConstructions = new List<IncomeMarker>();
        IncomeMarker marker = MakeConstruction<IncomeMarker>(ConstructionTypes.IncomeMarker, position);
        if (marker == null)
            return null;
        OrientedConstructions.Add(marker);
        marker.transform.eulerAngles = new Vector3(0f, yaw, 0f);
        Parent(marker);
        return marker;
    }

    public void RemoveOrientedConstruction(IncomeMarker marker)
    {
        if (OrientedConstructions != null)
            OrientedConstructions.Remove(marker);
        if (marker != null)
            DestroyObject(marker.gameObject);
    }

    public void AddWave(WaveDefinition wave)
    {
        if (Waves == null)
            Waves = new List<WaveDefinition>();
        Waves.Add(wave ?? new WaveDefinition());
    }

    public bool AnyOrientedConstructionHolds()
    {
        if (OrientedConstructions != null)
            foreach (IncomeMarker marker in OrientedConstructions)
                if (IncomeMarker.Holds(marker))
                    return true;
        return false;
    }

    public bool AllOrientedConstructionsHold()
    {
        if (OrientedConstructions != null)
            foreach (IncomeMarker marker in OrientedConstructions)
                if (!IncomeMarker.Holds(marker))
                    return false;
        return true;
    }

    // Link-end codes, shared with the design writer: 2 x link index + 0 for the first end or
    // + 1 for the second; negative for none.
    public static short LinkEndCode(int linkIndex, int end)
    {
        return checked((short)(2 * linkIndex + end));
    }

    public static int LinkIndexOfCode(int code) { return code >> 1; }
    public static int EndOfCode(int code) { return code & 1; }

    public short EncodeLinkEnd(LinkEnd end)
    {
        int index = end == null || Links == null ? -1 : Links.IndexOf(end.Link);
        if (index < 0)
            return -1;
        return LinkEndCode(index, end == end.Link.FirstEnd ? 0 : 1);
    }

    public LinkEnd DecodeLinkEnd(short code)
    {
        if (code < 0)
            return null;
        PathLink link = Links[LinkIndexOfCode(code)];
        return EndOfCode(code) == 0 ? link.FirstEnd : link.SecondEnd;
    }

    static short IndexIn<T>(List<T> list, T target) where T : Object
    {
        if (target == null || list == null)
            return -1;
        return checked((short)list.IndexOf(target));
    }

    public void EncodeConditionTarget(RouteCondition condition)
    {
        TrapCondition trap = condition as TrapCondition;
        if (trap != null)
            trap.TargetIndex = IndexIn(RoutedConstructions, trap.Target);
        IncomeCondition income = condition as IncomeCondition;
        if (income != null)
            income.TargetIndex = IndexIn(OrientedConstructions, income.Target);
    }

    public void DecodeConditionTarget(RouteCondition condition)
    {
        TrapCondition trap = condition as TrapCondition;
        if (trap != null)
            trap.Target = trap.TargetIndex < 0 ? null : RoutedConstructions[trap.TargetIndex];
        IncomeCondition income = condition as IncomeCondition;
        if (income != null)
            income.Target = income.TargetIndex < 0 ? null : OrientedConstructions[income.TargetIndex];
    }

    public void EncodeActionTarget(NodeAction action)
    {
        ExitAction exit = action as ExitAction;
        if (exit != null)
            exit.TargetIndex = IndexIn(OrientedConstructions, exit.Target);
    }

    public void DecodeActionTarget(NodeAction action)
    {
        ExitAction exit = action as ExitAction;
        if (exit != null)
            exit.Target = exit.TargetIndex < 0 ? null : OrientedConstructions[exit.TargetIndex];
    }
}
