using System;
using System.Collections.Generic;
using System.IO;
using System.IO.Compression;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Serialization;

[Serializable]
public class BenchProfile
{
    public string name;
    public int level;
    public float progress;
    public DateTime created;
    public List<int> scores = new List<int>();
    public Dictionary<string, int> stars = new Dictionary<string, int>();
}

// 5,000 of these hold 10,000 engine values that go through the value flatteners.
public class PosedThing
{
    public VireoEngine.Vector3 position;
    public VireoEngine.Quaternion rotation;
}

// The same floats in structs of our own, which the core walks member by member.
public struct OwnVector3 { public float x, y, z; }
public struct OwnQuaternion { public float x, y, z, w; }

public class OwnPosedThing
{
    public OwnVector3 position;
    public OwnQuaternion rotation;
}

public class InvokeTarget
{
    int calls;
    public int Next() { return ++calls; }
}

// The managed halves of the serializer's benchmarks. Each method is one timed iteration.
public static class SerializerBench
{
    static Dictionary<int, BenchProfile> graph;
    static byte[] serialized, floorBytes, formatted, levelBytes;
    static string compressedLevel, base64Level, json;
    static BinaryFormatter formatter = new BinaryFormatter();
    static Action<ISerializerStorage>[] jsonWrites, jsonReads, binaryWrites, binaryReads;
    static byte[] binaryStored;
    static MethodInfo next = typeof(InvokeTarget).GetMethod("Next");
    static InvokeTarget target = new InvokeTarget();
    static Func<InvokeTarget, int> typed = (Func<InvokeTarget, int>)Delegate.CreateDelegate(typeof(Func<InvokeTarget, int>), null, next);
    public const int Invocations = 10000;

    public static int Prepare()
    {
        graph = new Dictionary<int, BenchProfile>();
        for (int i = 0; i < 200; ++i)
        {
            BenchProfile p = new BenchProfile { name = "Player " + i, level = i % 30, progress = i * 0.37f, created = new DateTime(2024, 1, 1).AddMinutes(i) };
            for (int j = 0; j < 10; ++j)
            {
                p.scores.Add(i * 100 + j);
                p.stars["level" + j] = (i + j) % 4;
            }
            graph[i] = p;
        }
        serialized = VireoSerializer.Serialize(graph);
        WriteFloor();
        WriteFormatter();
        json = VireoSerializer.JSONSerialize(graph);
        CallRecorder recorder = new CallRecorder(new JSONStorage());
        VireoSerializer.SerializeToStorage(graph, recorder);
        jsonWrites = recorder.Calls.ToArray();
        recorder = new CallRecorder(new JSONStorage(json));
        VireoSerializer.DeserializeFromStorage(recorder);
        jsonReads = recorder.Calls.ToArray();
        BinaryGraphStorage binary = new BinaryGraphStorage();
        recorder = new CallRecorder(binary);
        VireoSerializer.SerializeToStorage(graph, recorder);
        binaryWrites = recorder.Calls.ToArray();
        binaryStored = binary.Bytes;
        BinaryGraphStorage source = new BinaryGraphStorage();
        source.Bytes = binaryStored;
        recorder = new CallRecorder(source);
        VireoSerializer.DeserializeFromStorage(recorder);
        binaryReads = recorder.Calls.ToArray();

        StringBuilder level = new StringBuilder();
        for (int i = 0; level.Length < 1 << 20; ++i)
            level.Append("{\"name\":\"Crate" + (i % 37) + "\",\"position\":[" + (i * 0.25f) + "," + (i % 5) + ",0],\"active\":true}");
        levelBytes = Encoding.UTF8.GetBytes(level.ToString().Substring(0, 1 << 20));
        compressedLevel = CompressionHelper.Compress(levelBytes);
        base64Level = DeflateBase64();
        bool same = ((Dictionary<int, BenchProfile>)VireoSerializer.Deserialize(serialized))[199].stars["level9"] == graph[199].stars["level9"] &&
                    ReadFloor()[199].stars["level9"] == graph[199].stars["level9"] &&
                    VireoSerializer.JSONDeserialize<Dictionary<int, BenchProfile>>(json)[199].scores[9] == graph[199].scores[9];
        return same ? serialized.Length : -1;
    }

    public static void WriteSerializer() { serialized = VireoSerializer.Serialize(graph); }
    public static void ReadSerializer() { VireoSerializer.Deserialize(serialized); }

    // The same data through a hand-written walk.
    public static void WriteFloor()
    {
        MemoryStream stream = new MemoryStream();
        BinaryWriter w = new BinaryWriter(stream);
        w.Write(graph.Count);
        foreach (KeyValuePair<int, BenchProfile> pair in graph)
        {
            BenchProfile p = pair.Value;
            w.Write(pair.Key);
            w.Write(p.name);
            w.Write(p.level);
            w.Write(p.progress);
            w.Write(p.created.Ticks);
            w.Write(p.scores.Count);
            foreach (int score in p.scores)
                w.Write(score);
            w.Write(p.stars.Count);
            foreach (KeyValuePair<string, int> star in p.stars)
            {
                w.Write(star.Key);
                w.Write(star.Value);
            }
        }
        w.Flush();
        floorBytes = stream.ToArray();
    }

    public static Dictionary<int, BenchProfile> ReadFloor()
    {
        BinaryReader r = new BinaryReader(new MemoryStream(floorBytes));
        int count = r.ReadInt32();
        Dictionary<int, BenchProfile> read = new Dictionary<int, BenchProfile>();
        for (int i = 0; i < count; ++i)
        {
            int key = r.ReadInt32();
            BenchProfile p = new BenchProfile { name = r.ReadString(), level = r.ReadInt32(), progress = r.ReadSingle(), created = new DateTime(r.ReadInt64()) };
            int scores = r.ReadInt32();
            for (int j = 0; j < scores; ++j)
                p.scores.Add(r.ReadInt32());
            int stars = r.ReadInt32();
            for (int j = 0; j < stars; ++j)
                p.stars[r.ReadString()] = r.ReadInt32();
            read[key] = p;
        }
        return read;
    }

    public static void WriteFormatter()
    {
        MemoryStream stream = new MemoryStream();
        formatter.Serialize(stream, graph);
        formatted = stream.ToArray();
    }

    public static void ReadFormatter() { formatter.Deserialize(new MemoryStream(formatted)); }

    // The recorded calls, made again on a storage in a plain loop over an array, so that the
    // replay itself adds as little as it can to the storage's time.
    static void Replay(Action<ISerializerStorage>[] calls, ISerializerStorage storage)
    {
        for (int i = 0; i < calls.Length; ++i)
            calls[i](storage);
    }

    // The JSON storage alone on the calls the serializer makes for the graph.
    public static void WriteJsonStorage()
    {
        JSONStorage storage = new JSONStorage();
        Replay(jsonWrites, storage);
        if (storage.Text.Length != json.Length)
            throw new InvalidOperationException("the replayed text differs");
    }

    public static void WriteJsonFloor()
    {
        StringBuilder builder = new StringBuilder();
        for (int i = 0; i < json.Length; i += 16)
            builder.Append(json, i, Math.Min(16, json.Length - i));
        if (builder.ToString().Length != json.Length)
            throw new InvalidOperationException();
    }

    public static void ReadJsonStorage()
    {
        JSONStorage storage = new JSONStorage(json);
        Replay(jsonReads, storage);
    }

    public static void ReadJsonFloor()
    {
        Newtonsoft.Json.JsonTextReader reader = new Newtonsoft.Json.JsonTextReader(new StringReader(json));
        reader.DateParseHandling = Newtonsoft.Json.DateParseHandling.None;
        reader.FloatParseHandling = Newtonsoft.Json.FloatParseHandling.Double;
        while (reader.Read()) { }
    }

    // The replay alone, on a storage that does nothing, reported beside the storages.
    static readonly EmptyStorage empty = new EmptyStorage();
    public static void ReplayJsonWrites() { Replay(jsonWrites, empty); }
    public static void ReplayJsonReads() { Replay(jsonReads, empty); }

    public static void WriteBinaryStorage()
    {
        BinaryGraphStorage storage = new BinaryGraphStorage();
        Replay(binaryWrites, storage);
    }

    public static void ReadBinaryStorage()
    {
        BinaryGraphStorage storage = new BinaryGraphStorage();
        storage.Bytes = binaryStored;
        Replay(binaryReads, storage);
    }

    public static void Compress() { compressedLevel = CompressionHelper.Compress(levelBytes); }
    public static void Decompress() { CompressionHelper.Decompress(compressedLevel); }

    static string DeflateBase64()
    {
        MemoryStream stream = new MemoryStream();
        using (DeflateStream deflate = new DeflateStream(stream, CompressionMode.Compress, true))
            deflate.Write(levelBytes, 0, levelBytes.Length);
        return Convert.ToBase64String(stream.ToArray());
    }

    public static void CompressFloor() { base64Level = DeflateBase64(); }

    public static void DecompressFloor()
    {
        byte[] result = new byte[levelBytes.Length];
        using (DeflateStream inflate = new DeflateStream(new MemoryStream(Convert.FromBase64String(base64Level)), CompressionMode.Decompress))
        {
            int at = 0, n;
            while (at < result.Length && (n = inflate.Read(result, at, result.Length - at)) > 0)
                at += n;
        }
    }

    public const int PosedCount = 5000;
    static List<PosedThing> posed;
    static List<OwnPosedThing> ownPosed;
    static byte[] posedBytes, ownPosedBytes, posedFloats;

    public static int PrepareFlatteners()
    {
        posed = new List<PosedThing>();
        ownPosed = new List<OwnPosedThing>();
        for (int i = 0; i < PosedCount; ++i)
        {
            float f = i * 0.5f;
            posed.Add(new PosedThing { position = new VireoEngine.Vector3(f, f + 1, f + 2), rotation = new VireoEngine.Quaternion(0, f, 0, 1) });
            ownPosed.Add(new OwnPosedThing { position = new OwnVector3 { x = f, y = f + 1, z = f + 2 }, rotation = new OwnQuaternion { x = 0, y = f, z = 0, w = 1 } });
        }
        WriteFlattened();
        WriteOwnStructs();
        WriteFloats();
        List<PosedThing> back = VireoSerializer.Deserialize<List<PosedThing>>(posedBytes);
        bool same = back[PosedCount - 1].position.z == posed[PosedCount - 1].position.z &&
                    back[PosedCount - 1].rotation.y == posed[PosedCount - 1].rotation.y &&
                    VireoSerializer.Deserialize<List<OwnPosedThing>>(ownPosedBytes)[PosedCount - 1].rotation.y == posed[PosedCount - 1].rotation.y;
        return same ? posedBytes.Length : -1;
    }

    public static void WriteFlattened() { posedBytes = VireoSerializer.Serialize(posed); }
    public static void ReadFlattened() { VireoSerializer.Deserialize<List<PosedThing>>(posedBytes); }
    public static void WriteOwnStructs() { ownPosedBytes = VireoSerializer.Serialize(ownPosed); }
    public static void ReadOwnStructs() { VireoSerializer.Deserialize<List<OwnPosedThing>>(ownPosedBytes); }

    public static void WriteFloats()
    {
        MemoryStream stream = new MemoryStream();
        BinaryWriter w = new BinaryWriter(stream);
        w.Write(posed.Count);
        foreach (PosedThing p in posed)
        {
            w.Write(p.position.x); w.Write(p.position.y); w.Write(p.position.z);
            w.Write(p.rotation.x); w.Write(p.rotation.y); w.Write(p.rotation.z); w.Write(p.rotation.w);
        }
        w.Flush();
        posedFloats = stream.ToArray();
    }

    public static void ReadFloats()
    {
        BinaryReader r = new BinaryReader(new MemoryStream(posedFloats));
        int count = r.ReadInt32();
        List<PosedThing> read = new List<PosedThing>(count);
        for (int i = 0; i < count; ++i)
        {
            PosedThing p = new PosedThing();
            p.position = new VireoEngine.Vector3(r.ReadSingle(), r.ReadSingle(), r.ReadSingle());
            p.rotation = new VireoEngine.Quaternion(r.ReadSingle(), r.ReadSingle(), r.ReadSingle(), r.ReadSingle());
            read.Add(p);
        }
    }

    public static void RegisterInvoker() { FastInvoker.RegisterFunc<InvokeTarget, int>(); }

    public static void InvokeFast()
    {
        for (int i = 0; i < Invocations; ++i)
            FastInvoker.Invoke(next, target, null);
    }

    public static void InvokeTyped()
    {
        object boxed = null;
        for (int i = 0; i < Invocations; ++i)
            boxed = typed(target);
        GC.KeepAlive(boxed);
    }

    public static void InvokeReflection()
    {
        for (int i = 0; i < Invocations; ++i)
            next.Invoke(target, null);
    }
}
