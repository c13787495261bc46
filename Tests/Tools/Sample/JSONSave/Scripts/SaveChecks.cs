using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Text;
using Serialization;
using VireoEngine;

// What both saves' drivers print and compare: the case asked for, numbers as the checks spell
// them, and every identified object as a restore must bring it back.
public static class SaveChecks
{
    public static string Case
    {
        get { return ((TextAsset)Resources.Load("Case")).text.Trim(); }
    }

    public static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }
    public static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    public static void Log(string text) { Debug.Log("check: " + text); }

    // The scene objects both levels change before a capture: what a restore must put back.
    public static void ChangeSceneObjects()
    {
        GameObject moverObject = GameObject.Find("Mover");
        moverObject.transform.position = new Vector3(1, 2, 3);
        moverObject.layer = 8;
        moverObject.tag = "Player";
        Mover mover = moverObject.GetComponent<Mover>();
        mover.count = 42;
        mover.label = "moved";
        mover.target = new Vector3(4, 5, 6);
        mover.notes.Add("first");
        mover.notes.Add("second");
        moverObject.GetComponent<Sleepy>().rate = 2.5f;
        GameObject.Find("Sleeper").SetActive(false);
        GameObject.Find("Marker").transform.parent = GameObject.Find("Body").transform;
        GameObject bodyObject = GameObject.Find("Body");
        Rigidbody body = bodyObject.GetComponent<Rigidbody>();
        body.isKinematic = true;
        body.mass = 3;
        body.drag = 0.5f;
        BoxCollider box = bodyObject.GetComponent<BoxCollider>();
        box.size = new Vector3(2, 3, 4);
        box.center = new Vector3(0, 1, 0);
        GameObject.Find("Main Camera").GetComponent<Camera>().fieldOfView = 30;
        GameObject pair = GameObject.Find("Pair");
        VireoEngine.Object.DestroyImmediate(pair.GetComponents<Piece>()[2]);
        GameObject lone = GameObject.Find("Lone");
        lone.AddComponent<Piece>().value = 8;
        lone.AddComponent<Piece>().value = 9;
    }

    // Every identified object: what a restore must bring back; the project's own parts add
    // their text after the pieces.
    public static string Describe(Func<GameObject, string> ownParts)
    {
        StringBuilder text = new StringBuilder();
        List<UniqueIdentifier> ids = UniqueIdentifier.LiveIdentifiers.Where(i => i != null).ToList();
        ids.Sort((a, b) => string.CompareOrdinal(a.ObjectId, b.ObjectId));
        foreach (UniqueIdentifier id in ids)
        {
            GameObject go = id.gameObject;
            Transform parent = go.transform.parent;
            text.Append(id.ObjectId).Append(' ').Append(go.name).Append(" parent ")
                .Append(parent != null ? parent.GetComponent<UniqueIdentifier>().ObjectId : "-")
                .Append(" active ").Append(go.activeSelf).Append(" layer ").Append(go.layer).Append(" tag ").Append(go.tag)
                .Append(" at ").Append(V(go.transform.position));
            Dictionary<string, int> counts = new Dictionary<string, int>();
            foreach (Component c in go.GetComponents<Component>())
            {
                string name = c.GetType().Name;
                counts[name] = counts.ContainsKey(name) ? counts[name] + 1 : 1;
            }
            foreach (KeyValuePair<string, int> count in counts.OrderBy(c => c.Key, StringComparer.Ordinal))
                text.Append(' ').Append(count.Key).Append('x').Append(count.Value);
            Mover mover = go.GetComponent<Mover>();
            if (mover != null)
                text.Append(" mover ").Append(mover.count).Append(' ').Append(mover.label).Append(' ').Append(V(mover.target))
                    .Append(" notes ").Append(string.Join("|", mover.notes.ToArray()));
            Sleepy sleepy = go.GetComponent<Sleepy>();
            if (sleepy != null)
                text.Append(" sleepy ").Append(sleepy.enabled).Append(' ').Append(F(sleepy.rate));
            foreach (Piece piece in go.GetComponents<Piece>())
                text.Append(" piece ").Append(piece.value);
            if (ownParts != null)
                text.Append(ownParts(go));
            Rigidbody body = go.GetComponent<Rigidbody>();
            if (body != null)
                text.Append(" mass ").Append(F(body.mass)).Append(" kinematic ").Append(body.isKinematic).Append(" drag ").Append(F(body.drag));
            BoxCollider box = go.GetComponent<BoxCollider>();
            if (box != null)
                text.Append(" box ").Append(V(box.size)).Append(' ').Append(V(box.center));
            Camera camera = go.GetComponent<Camera>();
            if (camera != null)
                text.Append(" fov ").Append(F(camera.fieldOfView));
            text.Append('\n');
        }
        return text.ToString();
    }
}
