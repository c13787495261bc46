using System.Collections.Generic;
using Serialization;
using VireoEngine;

// Gives a scene object the identifier its level was saved with.
public class SceneId : MonoBehaviour
{
    public string id;

    void Awake()
    {
        if (!string.IsNullOrEmpty(id))
            SaveGameManager.RunWhenReady(() => GetComponent<UniqueIdentifier>().ObjectId = id);
    }
}

public class Mover : MonoBehaviour
{
    public int count;
    public string label;
    public Vector3 target;
    public List<string> notes = new List<string>();
    public static int restoredMessages;
    public static int capturingMessages;

    void OnRestored() { ++restoredMessages; }
    void OnCapturing() { ++capturingMessages; }
}

public class Sleepy : MonoBehaviour
{
    public float rate = 1.5f;
}

public class Piece : MonoBehaviour
{
    public int value;
}

// A lower-case class name sorts after the upper-case ones by ordinal comparison only.
public class aardvark : MonoBehaviour
{
    public int legs = 4;
}

[ExcludeFromCapture]
public class NeverStored : MonoBehaviour
{
}

public class Secretive : MonoBehaviour, IComponentStoreControl
{
    public bool ShouldStore() { return false; }
}

public class IgnoredThing : MonoBehaviour
{
}

public class ObjectVeto : MonoBehaviour, IObjectStoreControl
{
    public bool ShouldStore() { return false; }
}

// A component stored by a handler of its own: the bytes it is given back are checked.
public class Packed : MonoBehaviour
{
    public int value;
}

[PacksComponent(typeof(Packed))]
public class PackedHandler : IComponentPacker
{
    public static byte[] packed;
    public static byte[] unpacked;

    public byte[] Pack(Component component)
    {
        packed = new byte[] { 7, 0, 255, (byte)((Packed)component).value };
        return packed;
    }

    public void Unpack(byte[] data, Component component)
    {
        unpacked = data;
        ((Packed)component).value = data[3];
    }
}

// Counts the level's restored broadcast.
public class RestoredListener : MonoBehaviour
{
    public static int heard;

    void OnLevelRestored() { ++heard; }
}

// Made once when the binary save sets itself up.
[Provider]
public class CountingProvider
{
    public static int made;

    public CountingProvider() { ++made; }
}
