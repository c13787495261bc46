using System.Collections;
using VireoEngine;

// Loads one address through the cached loader and logs the outcome.
public class BundleLoadTest : MonoBehaviour
{
    public string address = "http://localhost/Bundles/Test.vireo3d";

    IEnumerator Start()
    {
        Debug.Log("BundleLoadTest: loading " + address);
        BundleRequest request = CachedBundleLoader.Instance().Load(address);
        while (request.status == BundleLoadStatus.Pending)
            yield return new WaitForEndOfFrame();
        Debug.Log("BundleLoadTest: from cache " + request.fromCache);
        Debug.Log("BundleLoadTest: status " + request.status);
        Debug.Log("BundleLoadTest: bundle " + request.bundle);
        Debug.Log("BundleLoadTest: error " + request.error);
    }
}
