using System;
using System.Globalization;
using VireoEngine;

// Scripts of the networked level two headless players load. The role comes from the
// environment ("VIREO_NET_ROLE" is "server" or "client"; the server listens on
// "VIREO_NET_PORT"). Every line they log starts with "net " so the tests can pick them out.

static class NetFormat
{
    public static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
    public static string V(Vector3 v) { return F(v.x) + " " + F(v.y) + " " + F(v.z); }
    public static string Q(Quaternion q) { return F(q.x) + " " + F(q.y) + " " + F(q.z) + " " + F(q.w); }
    public static bool IsServerRole() { return Environment.GetEnvironmentVariable("VIREO_NET_ROLE") == "server"; }
}

// Starts the server, answers the connection events and carries the calls of the test.
public class NetDriver : MonoBehaviour
{
    void Start()
    {
        if (!NetFormat.IsServerRole())
            return;
        int port = int.Parse(Environment.GetEnvironmentVariable("VIREO_NET_PORT"), CultureInfo.InvariantCulture);
        Debug.Log("net InitializeServer " + (int)Network.InitializeServer(4, port, false));
    }

    void OnServerInitialized(NetworkPlayer player)
    {
        Debug.Log("net OnServerInitialized " + player);
        // Buffered: it reaches the client that connects later.
        GetComponent<NetworkView>().RPC("Greet", RPCMode.AllBuffered, 42, "hello", new Vector3(1.5f, -2f, 3f));
    }

    void OnPlayerConnected(NetworkPlayer player) { Debug.Log("net OnPlayerConnected " + player); }
    void OnPlayerDisconnected(NetworkPlayer player) { Debug.Log("net OnPlayerDisconnected " + player); }

    void OnConnectedToServer()
    {
        Debug.Log("net OnConnectedToServer");
        GetComponent<NetworkView>().RPC("FromClient", RPCMode.Server, 7);
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason) { Debug.Log("net OnDisconnectedFromServer " + (int)reason); }
    void OnFailedToConnect(NetworkConnectionError error) { Debug.Log("net OnFailedToConnect " + (int)error); }
    void OnMasterServerEvent(MasterServerEvent masterEvent) { Debug.Log("net OnMasterServerEvent " + (int)masterEvent); }

    [RPC]
    void Greet(int number, string text, Vector3 where, NetworkMessageInfo info)
    {
        Debug.Log("net Greet " + number + " " + text + " " + NetFormat.V(where) + " sender " + info.sender +
                  " view " + info.viewID + " timed " + (info.timestamp > 0));
    }

    [RPC]
    void FromClient(int number, NetworkMessageInfo info)
    {
        Debug.Log("net FromClient " + number + " sender " + info.sender);
    }

    // Not marked RPC: no peer may call it.
    void Secret(int number) { Debug.Log("net Secret " + number); }
}

// The server spins and moves its cube for a while; every frame both sides log the cube.
public class NetSpinner : MonoBehaviour
{
    public int stopAt = 60;
    int frames;

    void Update()
    {
        ++frames;
        bool server = NetFormat.IsServerRole();
        if (server && Network.isServer && frames <= stopAt)
        {
            transform.Rotate(0f, 7f, 3f);
            transform.localPosition = transform.localPosition + new Vector3(0.125f, 0.01f, -0.05f);
        }
        Debug.Log("net cube " + (server ? "server " : "client ") + NetFormat.V(transform.localPosition) + " " +
                  NetFormat.Q(transform.localRotation));
    }
}

// Observed by its view: the counter travels through the stream the view hands it.
public class NetCounter : MonoBehaviour
{
    public int stopAt = 60;
    int counter;
    int frames;

    void Update()
    {
        ++frames;
        bool server = NetFormat.IsServerRole();
        if (server && Network.isServer && frames <= stopAt)
            counter += 3;
        Debug.Log("net counter " + (server ? "server " : "client ") + counter);
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref counter);
    }
}
