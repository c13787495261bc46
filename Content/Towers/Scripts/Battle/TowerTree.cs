using System;
using System.Collections.Generic;
using System.Xml;

// One tower type in the upgrade tree: its children are the types a tower of it can become.
public class TowerNode
{
    public const string NodeElement = "tower";

    public List<TowerNode> Children = new List<TowerNode>();
    public TowerTypes Type = (TowerTypes)0;
    public bool Locked = true;
    public int Tier = -1;

    public TowerNode()
    {
    }

    public TowerNode(TowerTypes type, bool locked)
    {
        Type = type;
        Locked = locked;
    }

    public TowerNode(TowerNode other)
    {
        Type = other.Type;
        Locked = other.Locked;
        Tier = other.Tier;
        foreach (TowerNode child in other.Children)
            Children.Add(new TowerNode(child));
    }

    public TowerNode[] GetUnlockedChildren()
    {
        List<TowerNode> unlocked = new List<TowerNode>();
        foreach (TowerNode child in Children)
            if (!child.Locked)
                unlocked.Add(child);
        return unlocked.ToArray();
    }

    public virtual void Write(XmlElement parent)
    {
        XmlElement element = parent.OwnerDocument.CreateElement(NodeElement);
        parent.AppendChild(element);
        element.SetAttribute(TowerAttributes.TypeAttribute, Type.ToString());
        foreach (TowerNode child in Children)
            child.Write(element);
    }
}

// The upgrade tree of tower types: its roots are built on an empty place, a node's children
// replace a tower of it. There is one tree for the process, read once; the profile sets the
// locked flags by the level reached.
public class TowerTree
{
    const string ResourceName = "towertree";

    static readonly TowerTree defaultTree;

    public List<TowerNode> Roots = new List<TowerNode>();
    public Dictionary<TowerTypes, TowerNode> Index = new Dictionary<TowerTypes, TowerNode>();

    static TowerTree()
    {
        defaultTree = new TowerTree();
        XmlElement root = XmlTableLoader.Load(ResourceName);
        if (root != null)
            defaultTree.Read(root);
    }

    public static TowerTree Default { get { return defaultTree; } }

    // Each child of the document element is a root; a damaged subtree drops its root only,
    // with one exception line, and the other roots are read.
    public void Read(XmlElement document)
    {
        Roots.Clear();
        foreach (XmlNode node in document.ChildNodes)
        {
            try
            {
                Roots.Add(Build(node));
            }
            catch (Exception failure)
            {
                TableValues.Report(failure, TableValues.AssetOf(document));
            }
        }
        RebuildIndex();
    }

    static TowerNode Build(XmlNode node)
    {
        XmlElement element = TableValues.Element(node, "the tower tree");
        TowerNode built = new TowerNode();
        built.Type = TableValues.Member<TowerTypes>(element, TowerAttributes.TypeAttribute);
        foreach (XmlNode child in element.ChildNodes)
            built.Children.Add(Build(child));
        return built;
    }

    // Depth first, parent before children: a type listed twice is indexed by its later node.
    public void RebuildIndex()
    {
        Index.Clear();
        foreach (TowerNode root in Roots)
            Register(root, 1);
    }

    void Register(TowerNode node, int tier)
    {
        node.Tier = tier;
        Index[node.Type] = node;
        foreach (TowerNode child in node.Children)
            Register(child, tier + 1);
    }

    // Every node whatever its parent's state: a child may be open below a locked parent.
    public void ApplyLevel(int level)
    {
        foreach (TowerNode root in Roots)
            ApplyLevel(root, level);
    }

    static void ApplyLevel(TowerNode node, int level)
    {
        TowerAttributes attributes = TowerDatabase.Get(node.Type);
        node.Locked = !(attributes != null && attributes.UnlockLevel <= level);
        foreach (TowerNode child in node.Children)
            ApplyLevel(child, level);
    }

    public TowerNode GetNode(TowerTypes type)
    {
        TowerNode node;
        return Index.TryGetValue(type, out node) ? node : null;
    }

    public TowerNode[] GetUnlockedRoots()
    {
        List<TowerNode> unlocked = new List<TowerNode>();
        foreach (TowerNode root in Roots)
            if (!root.Locked)
                unlocked.Add(root);
        return unlocked.ToArray();
    }

    public TowerNode[] GetUnlockedChildren(TowerTypes type)
    {
        TowerNode node = GetNode(type);
        return node != null ? node.GetUnlockedChildren() : new TowerNode[0];
    }

    public int GetTier(TowerTypes type)
    {
        TowerNode node = GetNode(type);
        return node != null ? node.Tier : -1;
    }

    public virtual void Write(XmlElement parent)
    {
        foreach (TowerNode root in Roots)
            root.Write(parent);
    }

    public TowerTree Clone()
    {
        TowerTree copy = new TowerTree();
        foreach (TowerNode root in Roots)
            copy.Roots.Add(new TowerNode(root));
        copy.RebuildIndex();
        return copy;
    }

    public static TowerTree CloneDefault()
    {
        return defaultTree.Clone();
    }

    // The index is left as it is.
    public void Remove(TowerNode node)
    {
        if (Roots.Remove(node))
            return;
        foreach (TowerNode root in Roots)
            RemoveBelow(root, node);
    }

    static void RemoveBelow(TowerNode parent, TowerNode node)
    {
        if (parent.Children.Remove(node))
            return;
        foreach (TowerNode child in parent.Children)
            RemoveBelow(child, node);
    }
}
