// The binary save's own parts; the parts both saves' projects share are the JSON save's
// (JSONSave/Scripts/Parts.cs), which the test adds to this project.
using System.Collections.Generic;
using Serialization;
using VireoEngine;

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
