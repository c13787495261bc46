using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Xml;

// A layout error with the line of the layout text it was found on.
public class LayoutException : Exception
{
    readonly int lineNumber;

    public LayoutException(int line, string message) : base(message)
    {
        lineNumber = line;
    }

    public int LineNumber { get { return lineNumber; } }
}

// Turns a level layout (Levels/LevelNN.xml: the design's members in order, as elements) into
// the level map's DesignData. The layout is checked before anything is written; the first
// error found throws, naming its line. References are written as the map encodes them.
public static class LevelDesignWriter
{
    // A read element with the line it starts on.
    sealed class Element
    {
        public string Name;
        public int Line;
        public Dictionary<string, string> Attributes = new Dictionary<string, string>();
        public List<Element> Children = new List<Element>();
        public HashSet<string> Used = new HashSet<string>();
    }

    public static byte[] Write(string xmlText)
    {
        Element root = Parse(xmlText);
        return DesignBinder.Write(Read(root));
    }

    // ---- reading the text ----

    static Element Parse(string text)
    {
        XmlReaderSettings settings = new XmlReaderSettings();
        settings.DtdProcessing = DtdProcessing.Prohibit;
        settings.XmlResolver = null;
        settings.IgnoreComments = true;
        settings.IgnoreWhitespace = true;
        Element root = null;
        Stack<Element> open = new Stack<Element>();
        using (XmlReader reader = XmlReader.Create(new StringReader(text ?? ""), settings))
        {
            IXmlLineInfo info = (IXmlLineInfo)reader;
            while (reader.Read())
            {
                if (reader.NodeType == XmlNodeType.Element)
                {
                    Element element = new Element();
                    element.Name = reader.Name;
                    element.Line = info.LineNumber;
                    bool empty = reader.IsEmptyElement;
                    if (reader.MoveToFirstAttribute())
                        do
                            element.Attributes[reader.Name] = reader.Value;
                        while (reader.MoveToNextAttribute());
                    if (open.Count > 0)
                        open.Peek().Children.Add(element);
                    else
                        root = element;
                    if (!empty)
                        open.Push(element);
                }
                else if (reader.NodeType == XmlNodeType.EndElement)
                    open.Pop();
                else if (reader.NodeType == XmlNodeType.Text || reader.NodeType == XmlNodeType.CDATA)
                    throw new LayoutException(info.LineNumber, "text is not part of a layout");
            }
        }
        if (root == null || root.Name != "layout")
            throw new LayoutException(1, "a layout's root element is <layout>");
        return root;
    }

    static LayoutException Error(Element element, string message)
    {
        return new LayoutException(element.Line, "<" + element.Name + ">: " + message);
    }

    static string Text(Element element, string name, string fallback)
    {
        string value;
        if (!element.Attributes.TryGetValue(name, out value))
            return fallback;
        element.Used.Add(name);
        return value;
    }

    static string Required(Element element, string name)
    {
        string value = Text(element, name, null);
        if (value == null)
            throw Error(element, "needs the attribute '" + name + "'");
        return value;
    }

    static int Int(Element element, string name, int? fallback)
    {
        string text = fallback.HasValue ? Text(element, name, null) : Required(element, name);
        if (text == null)
            return fallback.Value;
        int value;
        if (!int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value))
            throw Error(element, "'" + name + "' is a whole number, not '" + text + "'");
        return value;
    }

    static float Float(Element element, string name, float? fallback)
    {
        string text = fallback.HasValue ? Text(element, name, null) : Required(element, name);
        if (text == null)
            return fallback.Value;
        float value;
        if (!float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out value) || float.IsNaN(value) ||
            float.IsInfinity(value))
            throw Error(element, "'" + name + "' is a number, not '" + text + "'");
        return value;
    }

    static bool Bool(Element element, string name, bool fallback)
    {
        string text = Text(element, name, null);
        if (text == null)
            return fallback;
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        throw Error(element, "'" + name + "' is true or false, not '" + text + "'");
    }

    static short Short(Element element, string name, int value)
    {
        if (value < short.MinValue || value > short.MaxValue)
            throw Error(element, "'" + name + "' " + value + " is out of range");
        return (short)value;
    }

    // Unknown attributes and children are mistakes in the layout.
    static void CheckUsed(Element element, params string[] children)
    {
        foreach (string name in element.Attributes.Keys)
            if (!element.Used.Contains(name))
                throw Error(element, "unknown attribute '" + name + "'");
        foreach (Element child in element.Children)
            if (Array.IndexOf(children, child.Name) < 0)
                throw Error(child, "not expected inside <" + element.Name + ">");
    }

    static List<Element> Section(Element root, string name)
    {
        List<Element> found = new List<Element>();
        foreach (Element child in root.Children)
            if (child.Name == name)
                found.Add(child);
        if (found.Count > 1)
            throw Error(found[1], "is given twice");
        return found.Count == 0 ? new List<Element>() : found[0].Children;
    }

    static Element SectionElement(Element root, string name)
    {
        foreach (Element child in root.Children)
            if (child.Name == name)
                return child;
        return null;
    }

    static SerialVector Position(Element element)
    {
        return new SerialVector(Float(element, "x", null), Float(element, "y", 0f), Float(element, "z", null));
    }

    // ---- the records ----

    // What the checks need besides the records: the lines of the references.
    sealed class Context
    {
        public int NodeCount, LinkCount, TrapCount, IncomeCount;
        public Element[] NodeElements;
        public LayoutLink[] Links;
        public List<KeyValuePair<Element, int>> NodeRefs = new List<KeyValuePair<Element, int>>();
        public List<KeyValuePair<Element, int>> TrapRefs = new List<KeyValuePair<Element, int>>();
        public List<KeyValuePair<Element, int>> IncomeRefs = new List<KeyValuePair<Element, int>>();
        public List<KeyValuePair<Element, int>> LinkEndRefs = new List<KeyValuePair<Element, int>>();
        public List<KeyValuePair<Element, int>> EntryNodes = new List<KeyValuePair<Element, int>>();
        // Route targets and fixed ends: the element, the node it belongs to and its code.
        public List<KeyValuePair<Element, int[]>> NodeEnds = new List<KeyValuePair<Element, int[]>>();
        public int CurrentNode;
    }

    static LevelLayout Read(Element root)
    {
        foreach (string name in new[] { "width", "height", "region" })
            Text(root, name, null);
        CheckUsed(root, "nodes", "links", "buildPlaces", "waves", "traps", "incomes", "rules");
        Context context = new Context();
        List<Element> nodes = Section(root, "nodes");
        List<Element> links = Section(root, "links");
        List<Element> traps = Section(root, "traps");
        List<Element> incomes = Section(root, "incomes");
        context.NodeCount = nodes.Count;
        context.LinkCount = links.Count;
        context.TrapCount = traps.Count;
        context.IncomeCount = incomes.Count;
        context.NodeElements = nodes.ToArray();

        LevelLayout layout = new LevelLayout();
        layout.Nodes = new LayoutNode[nodes.Count];
        for (int i = 0; i < nodes.Count; ++i)
        {
            context.CurrentNode = i;
            layout.Nodes[i] = ReadNode(nodes[i], context);
        }
        layout.Links = new LayoutLink[links.Count];
        for (int i = 0; i < links.Count; ++i)
            layout.Links[i] = ReadLink(links[i], context);
        context.Links = layout.Links;
        List<Element> places = Section(root, "buildPlaces");
        layout.BuildPlaces = new SerialVector[places.Count];
        for (int i = 0; i < places.Count; ++i)
        {
            Expect(places[i], "place");
            layout.BuildPlaces[i] = Position(places[i]);
            CheckUsed(places[i]);
        }
        layout.Reserved = new EmptyRecord();
        List<Element> waves = Section(root, "waves");
        layout.Waves = new WaveDefinition[waves.Count];
        for (int i = 0; i < waves.Count; ++i)
            layout.Waves[i] = ReadWave(waves[i], context);
        layout.TrapMarkers = new TrapMarkerRecord[traps.Count];
        for (int i = 0; i < traps.Count; ++i)
            layout.TrapMarkers[i] = ReadTrap(traps[i], context);
        layout.IncomeMarkers = new IncomeMarkerRecord[incomes.Count];
        for (int i = 0; i < incomes.Count; ++i)
            layout.IncomeMarkers[i] = ReadIncome(incomes[i]);
        layout.Rules = ReadRules(SectionElement(root, "rules"), root, context);

        CheckIndices(context);
        CheckNodeEnds(layout, context);
        CheckRoutes(layout, context);
        return layout;
    }

    static void Expect(Element element, string name)
    {
        if (element.Name != name)
            throw Error(element, "expected <" + name + ">");
    }

    static LayoutNode ReadNode(Element element, Context context)
    {
        Expect(element, "node");
        SerialVector position = Position(element);
        LayoutNode node = new LayoutNode(position.x, position.y, position.z);
        List<RouteRule> routes = new List<RouteRule>();
        List<TriggerRule> triggers = new List<TriggerRule>();
        foreach (Element child in element.Children)
        {
            if (child.Name == "route")
            {
                RouteRule rule = new RouteRule();
                rule.TargetCode = LinkEndOf(child, context);
                ReadConditions(child, rule.Conditions, context);
                routes.Add(rule);
            }
            else if (child.Name == "trigger")
            {
                TriggerRule rule = new TriggerRule();
                rule.Action = ReadAction(child, context);
                ReadConditions(child, rule.Conditions, context);
                triggers.Add(rule);
            }
            else if (child.Name == "fixed")
            {
                if (node.Link >= 0)
                    throw Error(child, "a node has one fixed end");
                node.Link = LinkEndOf(child, context);
                CheckUsed(child);
            }
        }
        node.RouteRules = routes.Count > 0 ? routes.ConvertAll(rule => (object)rule).ToArray() : null;
        node.TriggerRules = triggers.Count > 0 ? triggers.ConvertAll(rule => (object)rule).ToArray() : null;
        CheckUsed(element, "route", "trigger", "fixed");
        return node;
    }

    // link="i" end="first|second", encoded as the map encodes it.
    static short LinkEndOf(Element element, Context context)
    {
        int link = Int(element, "link", null);
        string end = Text(element, "end", "first");
        if (end != "first" && end != "second")
            throw Error(element, "'end' is first or second, not '" + end + "'");
        context.LinkEndRefs.Add(new KeyValuePair<Element, int>(element, link));
        if (link < 0 || link >= short.MaxValue / 2)
            return -1;
        short code = LevelMap.LinkEndCode(link, end == "first" ? 0 : 1);
        context.NodeEnds.Add(new KeyValuePair<Element, int[]>(element, new int[] { context.CurrentNode, code }));
        return code;
    }

    static void ReadConditions(Element rule, List<RouteCondition> conditions, Context context)
    {
        foreach (Element child in rule.Children)
        {
            if (child.Name == "trait")
            {
                AbilityCondition condition = new AbilityCondition();
                condition.Expected = Bool(child, "has", true);
                conditions.Add(condition);
            }
            else if (child.Name == "trap" || child.Name == "income")
            {
                int index = Int(child, "index", null);
                bool expected = Bool(child, "holds", true);
                if (child.Name == "trap")
                {
                    TrapCondition condition = new TrapCondition();
                    condition.TargetIndex = Short(child, "index", index);
                    condition.Expected = expected;
                    context.TrapRefs.Add(new KeyValuePair<Element, int>(child, index));
                    conditions.Add(condition);
                }
                else
                {
                    IncomeCondition condition = new IncomeCondition();
                    condition.TargetIndex = Short(child, "index", index);
                    condition.Expected = expected;
                    context.IncomeRefs.Add(new KeyValuePair<Element, int>(child, index));
                    conditions.Add(condition);
                }
            }
            CheckUsed(child);
        }
        CheckUsed(rule, "trait", "trap", "income");
    }

    static NodeAction ReadAction(Element element, Context context)
    {
        string action = Required(element, "action");
        if (action == "goal")
            return new ReachGoalAction();
        if (action == "vanish")
            return new VanishAction();
        if (action == "exit")
        {
            ExitAction exit = new ExitAction();
            int index = Int(element, "income", -1);
            exit.TargetIndex = Short(element, "income", index);
            if (index >= 0)
                context.IncomeRefs.Add(new KeyValuePair<Element, int>(element, index));
            return exit;
        }
        throw Error(element, "'action' is goal, vanish or exit, not '" + action + "'");
    }

    static LayoutLink ReadLink(Element element, Context context)
    {
        Expect(element, "link");
        int from = Int(element, "from", null);
        int to = Int(element, "to", null);
        context.NodeRefs.Add(new KeyValuePair<Element, int>(element, from));
        context.NodeRefs.Add(new KeyValuePair<Element, int>(element, to));
        if (from == to)
            throw Error(element, "a link joins two different nodes");
        int kind = Int(element, "kind", 0);
        if (kind != 0 && kind != 1)
            throw Error(element, "'kind' is 0 (road) or 1 (ford), not " + kind);
        LayoutLink link = new LayoutLink(Short(element, "from", from), Short(element, "to", to), kind, Bool(element, "marked", false));
        CheckUsed(element);
        return link;
    }

    static WaveDefinition ReadWave(Element element, Context context)
    {
        Expect(element, "wave");
        WaveDefinition wave = new WaveDefinition();
        wave.endless = Bool(element, "endless", false);
        wave.delay = Float(element, "delay", 0f);
        int repeat = Int(element, "repeat", 1);
        if (repeat < 1 || repeat > ushort.MaxValue)
            throw Error(element, "'repeat' is at least 1, not " + repeat);
        wave.repeatCount = (ushort)repeat;
        wave.reward = Int(element, "reward", 0);
        wave.minDifficulty = Int(element, "minDifficulty", 0);
        List<SpawnGroup> groups = new List<SpawnGroup>();
        foreach (Element child in element.Children)
            groups.Add(ReadGroup(child, context));
        wave.groups = groups.ToArray();
        CheckUsed(element, "group");
        return wave;
    }

    static SpawnGroup ReadGroup(Element element, Context context)
    {
        SpawnGroup group = new SpawnGroup();
        int node = Int(element, "node", null);
        context.NodeRefs.Add(new KeyValuePair<Element, int>(element, node));
        context.EntryNodes.Add(new KeyValuePair<Element, int>(element, node));
        group.PathIndex = Short(element, "node", node);
        group.startDelay = Float(element, "startDelay", 0f);
        group.interval = Float(element, "interval", 1f);
        group.grow = Bool(element, "grow", false);
        group.accelerate = Bool(element, "accelerate", false);
        group.intervalStep = Float(element, "intervalStep", 0.05f);
        group.minInterval = Float(element, "minInterval", 0.05f);
        group.repeatCount = Int(element, "repeat", 1);
        if (group.repeatCount < 1)
            throw Error(element, "'repeat' is at least 1, not " + group.repeatCount);
        group.minDifficulty = Int(element, "minDifficulty", 0);
        List<SpawnEntry> entries = new List<SpawnEntry>();
        foreach (Element child in element.Children)
        {
            string kind = Required(child, "kind");
            MobTypes mob;
            if (!TryMobKind(kind, out mob))
                throw Error(child, "unknown mob kind '" + kind + "'");
            int count = Int(child, "count", 1);
            if (count < 1)
                throw Error(child, "'count' is at least 1, not " + count);
            SpawnEntry entry = new SpawnEntry();
            entry.kind = mob;
            entry.count = count;
            entries.Add(entry);
            CheckUsed(child);
        }
        if (entries.Count == 0)
            throw Error(element, "a group spawns at least one <mob>");
        group.entries = entries.ToArray();
        CheckUsed(element, "mob");
        return group;
    }

    static bool TryMobKind(string name, out MobTypes kind)
    {
        foreach (MobTypes member in Enum.GetValues(typeof(MobTypes)))
            if (member.ToString() == name)
            {
                kind = member;
                return true;
            }
        kind = 0;
        return false;
    }

    static TrapMarkerRecord ReadTrap(Element element, Context context)
    {
        Expect(element, "trap");
        SerialVector p = Position(element);
        List<short> indices = new List<short>();
        foreach (Element child in element.Children)
        {
            int index = Int(child, "index", null);
            context.NodeRefs.Add(new KeyValuePair<Element, int>(child, index));
            indices.Add(Short(child, "index", index));
            CheckUsed(child);
        }
        TrapMarkerRecord trap = new TrapMarkerRecord(Bool(element, "active", false), Int(element, "easy", null),
                                                     Int(element, "normal", null), Int(element, "hard", null), p.x, p.y, p.z,
                                                     indices.Count > 0 ? indices.ToArray() : null);
        CheckUsed(element, "node");
        return trap;
    }

    static IncomeMarkerRecord ReadIncome(Element element)
    {
        Expect(element, "income");
        SerialVector p = Position(element);
        IncomeMarkerRecord income = new IncomeMarkerRecord(Bool(element, "active", false), p.x, p.y, p.z,
                                                           Int(element, "cost", null), Int(element, "amount", null),
                                                           Float(element, "interval", null), Float(element, "yaw", 0f));
        CheckUsed(element);
        return income;
    }

    static LevelState ReadRules(Element element, Element root, Context context)
    {
        if (element == null)
            throw Error(root, "needs <rules> with at least one victory flag");
        LevelState rules = new LevelState();
        rules.NeedWavesCleared = Bool(element, "needWavesCleared", false);
        rules.NeedMarkers = Bool(element, "needMarkers", false);
        rules.NeedBossKilled = Bool(element, "needBossKilled", false);
        rules.NeedSurvival = Bool(element, "needSurvival", false);
        rules.NeedAllOrientedHold = Bool(element, "needAllOrientedHold", false);
        rules.LoseWhenNoOrientedHolds = Bool(element, "loseWhenNoOrientedHolds", false);
        rules.SurvivalTime = Float(element, "survivalTime", 1f);
        if (!rules.NeedWavesCleared && !rules.NeedMarkers && !rules.NeedBossKilled && !rules.NeedSurvival &&
            !rules.NeedAllOrientedHold)
            throw Error(element, "at least one victory flag is set");
        List<short> markers = new List<short>();
        foreach (Element child in element.Children)
        {
            int index = Int(child, "index", null);
            context.TrapRefs.Add(new KeyValuePair<Element, int>(child, index));
            markers.Add(Short(child, "index", index));
            CheckUsed(child);
        }
        rules.MarkerIndices = markers.Count > 0 ? markers.ToArray() : null;
        CheckUsed(element, "marker");
        return rules;
    }

    // ---- the checks ----

    static void CheckRange(List<KeyValuePair<Element, int>> refs, int count, string what)
    {
        foreach (KeyValuePair<Element, int> item in refs)
            if (item.Value < 0 || item.Value >= count)
                throw Error(item.Key, what + " index " + item.Value + " is out of range (" + count + " " + what + "s)");
    }

    static void CheckIndices(Context context)
    {
        CheckRange(context.NodeRefs, context.NodeCount, "node");
        CheckRange(context.LinkEndRefs, context.LinkCount, "link");
        CheckRange(context.TrapRefs, context.TrapCount, "trap");
        CheckRange(context.IncomeRefs, context.IncomeCount, "income");
    }

    // A node's route targets and fixed end start at that node.
    static void CheckNodeEnds(LevelLayout layout, Context context)
    {
        foreach (KeyValuePair<Element, int[]> item in context.NodeEnds)
        {
            End end = new End(LevelMap.LinkIndexOfCode(item.Value[1]), LevelMap.EndOfCode(item.Value[1]));
            if (FromOf(layout.Links[end.Link], end) != item.Value[0])
                throw Error(item.Key, "the " + (end.Side == 0 ? "first" : "second") + " end of link " + end.Link +
                            " does not start at node " + item.Value[0]);
        }
    }

    // A link end as the walk sees it: the link's index and which end.
    struct End
    {
        public int Link, Side;
        public End(int link, int side) { Link = link; Side = side; }
    }

    static int FromOf(LayoutLink link, End end) { return end.Side == 0 ? link.From : link.To; }
    static int ToOf(LayoutLink link, End end) { return end.Side == 0 ? link.To : link.From; }

    static End? Decode(short code)
    {
        if (code < 0)
            return null;
        return new End(LevelMap.LinkIndexOfCode(code), LevelMap.EndOfCode(code));
    }

    // The ends starting at each node, in the order the map adds them (by link, first end then
    // second).
    static List<End>[] EndsByNode(LevelLayout layout)
    {
        List<End>[] ends = new List<End>[layout.Nodes.Length];
        for (int i = 0; i < ends.Length; ++i)
            ends[i] = new List<End>();
        for (int i = 0; i < layout.Links.Length; ++i)
        {
            ends[layout.Links[i].From].Add(new End(i, 0));
            ends[layout.Links[i].To].Add(new End(i, 1));
        }
        return ends;
    }

    // Every end the node may send a walker on, as PathNode.NextEnd chooses; an empty list
    // means the walker has nowhere to go. Rules with conditions may or may not apply.
    static List<End> Choices(LevelLayout layout, List<End>[] ends, int node, End? arrived)
    {
        List<End> choices = new List<End>();
        LayoutNode record = layout.Nodes[node];
        if (record.RouteRules != null)
            foreach (RouteRule rule in record.RouteRules)
            {
                End? target = Decode(rule.TargetCode);
                if (target.HasValue)
                    choices.Add(target.Value);
                if (rule.Conditions.Count == 0)
                    return choices;
            }
        End? fixedEnd = Decode(record.Link);
        if (fixedEnd.HasValue)
        {
            choices.Add(fixedEnd.Value);
            return choices;
        }
        List<End> here = ends[node];
        if (here.Count == 1 || here.Count == 2)
        {
            if (!arrived.HasValue)
                choices.Add(here[0]);
            else
            {
                int cameFrom = FromOf(layout.Links[arrived.Value.Link], arrived.Value);
                foreach (End end in here)
                    if (ToOf(layout.Links[end.Link], end) != cameFrom)
                    {
                        choices.Add(end);
                        break;
                    }
            }
        }
        return choices;
    }

    static void CheckRoutes(LevelLayout layout, Context context)
    {
        List<End>[] ends = EndsByNode(layout);
        foreach (KeyValuePair<Element, int> entry in context.EntryNodes)
        {
            List<End> first = Choices(layout, ends, entry.Value, null);
            if (first.Count == 0)
                throw Error(entry.Key, "entry node " + entry.Value + " has no first link end");
            HashSet<string> done = new HashSet<string>();
            foreach (End end in first)
                Walk(layout, ends, context, entry, end, false, new HashSet<string>(), done);
        }
    }

    // Follows every route on from the end, to the vanish that ends it.
    static void Walk(LevelLayout layout, List<End>[] ends, Context context, KeyValuePair<Element, int> entry, End end,
                     bool passedGoal, HashSet<string> onRoute, HashSet<string> done)
    {
        int node = ToOf(layout.Links[end.Link], end);
        string state = end.Link + "/" + end.Side + "/" + passedGoal;
        // A state met again on this very route is a loop that never ends; one met on another
        // route was followed then.
        if (onRoute.Contains(state))
            throw Error(context.NodeElements[node], "a route from entry node " + entry.Value + " loops here without an end");
        if (done.Contains(state))
            return;
        onRoute.Add(state);
        LayoutNode record = layout.Nodes[node];
        if (record.TriggerRules != null)
            foreach (TriggerRule rule in record.TriggerRules)
            {
                if (rule.Action is ReachGoalAction || rule.Action is ExitAction)
                    passedGoal = true;
                else if (rule.Action is VanishAction)
                {
                    if (!passedGoal)
                        throw Error(context.NodeElements[node], "a route from entry node " + entry.Value +
                                    " vanishes here before it reaches a goal or an exit");
                    onRoute.Remove(state);
                    done.Add(state);
                    return;
                }
            }
        List<End> next = Choices(layout, ends, node, end);
        if (next.Count == 0)
            throw Error(context.NodeElements[node], "a route from entry node " + entry.Value + " ends here without a vanish");
        foreach (End choice in next)
            Walk(layout, ends, context, entry, choice, passedGoal, onRoute, done);
        onRoute.Remove(state);
        done.Add(state);
    }
}
