using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

// The animation states and a run-time mesh through an object-tree capture and restore.
public static class PartChecks
{
    static string States(Animation animation)
    {
        List<string> names = new List<string>();
        foreach (AnimationState state in animation)
            names.Add(state.name);
        return string.Join(",", names.ToArray());
    }

    static Mesh MakeMesh()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
        mesh.uv = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
        mesh.uv2 = new[] { new Vector2(0.5f, 0), new Vector2(1, 0.5f), new Vector2(0, 0.5f), new Vector2(0.5f, 1) };
        mesh.subMeshCount = 2;
        mesh.SetTriangles(new[] { 0, 1, 2 }, 0);
        mesh.SetTriangles(new[] { 2, 1, 3 }, 1);
        return mesh;
    }

    static string Describe(Mesh mesh)
    {
        if (mesh == null)
            return "none";
        string text = "vertices " + string.Join(" ", mesh.vertices.Select(v => Driver.V(v)).ToArray()) + " uv2 " +
                      string.Join(" ", mesh.uv2.Select(v => Driver.F(v.x) + "/" + Driver.F(v.y)).ToArray()) + " sub-meshes " + mesh.subMeshCount;
        for (int i = 0; i < mesh.subMeshCount; ++i)
            text += " [" + string.Join(",", mesh.GetTriangles(i).Select(t => t.ToString()).ToArray()) + "]";
        return text;
    }

    static IEnumerator Load(byte[] bytes)
    {
        bool done = false;
        LevelSerializer.LoadFromData(bytes, l => done = true);
        for (int i = 0; i < 600 && !done; ++i)
            yield return null;
        yield return null;
    }

    public static IEnumerator Run()
    {
        AnimationClip clip = new AnimationClip();
        clip.name = "walk";
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 2, 4));
        GameObject animated = new GameObject("Animated");
        animated.AddComponent<StoreInformation>();
        Animation animation = animated.AddComponent<Animation>();
        animation.AddClip(clip, "walk");
        animation.Play("walk");
        animation.PlayQueued("walk", QueueMode.CompleteOthers, PlayMode.StopSameLayer);
        animation["walk"].speed = 0.5f;

        GameObject meshed = new GameObject("Meshed");
        meshed.AddComponent<StoreInformation>();
        MeshFilter filter = meshed.AddComponent<MeshFilter>();
        filter.mesh = MakeMesh();
        meshed.AddComponent<MeshSnapshot>();
        GameObject bare = new GameObject("Bare");
        bare.AddComponent<MeshSnapshot>();
        yield return null;
        Driver.Log("a snapshot without a mesh goes " + (bare.GetComponent<MeshSnapshot>() == null));

        string states = States(animation);
        string animatedId = animated.GetComponent<UniqueIdentifier>().ObjectId;
        string meshedId = meshed.GetComponent<UniqueIdentifier>().ObjectId;
        string original = Describe(filter.mesh);
        byte[] animationTree = LevelSerializer.CaptureObjectTree(animated);
        byte[] meshTree = LevelSerializer.CaptureObjectTree(meshed);
        Object.Destroy(animated);
        Object.Destroy(meshed);
        yield return null;

        int restoredEvents = 0;
        LevelLoader.ComponentRestored += component =>
        {
            if (component is Animation)
                ++restoredEvents;
        };
        yield return Driver.Instance.StartCoroutine(Load(animationTree));
        GameObject animatedBack = UniqueIdentifier.FindByIdOrName(animatedId);
        Animation animationBack = animatedBack.GetComponent<Animation>();
        Driver.Log("animation states before " + states + " after " + States(animationBack) + " speed " +
                   Driver.F(animationBack["walk"].speed) + " restored events " + restoredEvents);

        // Onto the living animation its clip is not added again; the stored values come back.
        animationBack["walk"].speed = 2;
        yield return Driver.Instance.StartCoroutine(Load(animationTree));
        int walks = 0;
        foreach (AnimationState state in animationBack)
            if (state.name == "walk")
                ++walks;
        Driver.Log("restored onto itself walk states " + walks + " speed " + Driver.F(animationBack["walk"].speed));

        // An animation without states stores none and comes back without any.
        GameObject still = new GameObject("Still");
        still.AddComponent<StoreInformation>();
        still.AddComponent<Animation>();
        yield return null;
        string stillId = still.GetComponent<UniqueIdentifier>().ObjectId;
        int storedStates = VireoSerializer.Deserialize<List<SerializeAnimations.StoredState>>(
            new SerializeAnimations().Pack(still.GetComponent<Animation>())).Count;
        byte[] stillTree = LevelSerializer.CaptureObjectTree(still);
        Object.Destroy(still);
        yield return null;
        yield return Driver.Instance.StartCoroutine(Load(stillTree));
        Animation stillBack = UniqueIdentifier.FindByIdOrName(stillId).GetComponent<Animation>();
        Driver.Log("an animation without states stores " + storedStates + " and comes back with '" + States(stillBack) + "'");

        yield return Driver.Instance.StartCoroutine(Load(meshTree));
        GameObject meshedBack = UniqueIdentifier.FindByIdOrName(meshedId);
        MeshFilter filterBack = meshedBack.GetComponent<MeshFilter>();
        Mesh first = filterBack.sharedMesh;
        Driver.Log("mesh back " + (Describe(first) == original) + " snapshot kept " + (meshedBack.GetComponent<MeshSnapshot>() != null));
        if (Describe(first) != original)
            Debug.Log("before " + original + "\nafter " + Describe(first));
        yield return Driver.Instance.StartCoroutine(Load(meshTree));
        Mesh second = meshedBack.GetComponent<MeshFilter>().sharedMesh;
        Driver.Log("a second restore gives a new mesh " + (second != first) + " of the same content " + (Describe(second) == original));

        // With a filter and a skinned renderer the filter's mesh is taken and replaced; a mesh
        // without sub-meshes keeps none.
        GameObject both = new GameObject("Both");
        both.AddComponent<StoreInformation>();
        MeshFilter bothFilter = both.AddComponent<MeshFilter>();
        bothFilter.mesh = MakeMesh();
        SkinnedMeshRenderer skinned = both.AddComponent<SkinnedMeshRenderer>();
        Mesh skinnedMesh = new Mesh();
        skinnedMesh.vertices = new[] { new Vector3(9, 9, 9) };
        skinned.sharedMesh = skinnedMesh;
        MeshSnapshot bothSnapshot = both.AddComponent<MeshSnapshot>();
        GameObject flat = new GameObject("Flat");
        flat.AddComponent<StoreInformation>();
        Mesh points = new Mesh();
        points.vertices = new[] { new Vector3(1, 2, 3), new Vector3(4, 5, 6) };
        flat.AddComponent<MeshFilter>().mesh = points;
        // The filter's own copy is the mesh a capture reads.
        flat.GetComponent<MeshFilter>().mesh.subMeshCount = 0;
        MeshSnapshot flatSnapshot = flat.AddComponent<MeshSnapshot>();
        yield return null;
        string bothOriginal = Describe(bothFilter.mesh);
        bothSnapshot.CaptureMesh();
        flatSnapshot.CaptureMesh();
        Driver.Log("both captured from the filter " + (bothSnapshot.VertexPositions.Length == 4) + "; no sub-meshes captured as " +
                   flatSnapshot.SubMeshIndices.Length + " index lists");
        Mesh filterBefore = bothFilter.sharedMesh;
        bothSnapshot.RestoreMesh();
        flatSnapshot.RestoreMesh();
        Mesh flatBack = flat.GetComponent<MeshFilter>().sharedMesh;
        Driver.Log("both restored to the filter " + (bothFilter.sharedMesh != filterBefore && Describe(bothFilter.sharedMesh) == bothOriginal) +
                   " the skinned mesh untouched " + (skinned.sharedMesh == skinnedMesh) + "; the flat mesh back with " + flatBack.vertexCount +
                   " vertices and " + flatBack.subMeshCount + " sub-meshes");
        Application.Quit();
    }
}
