using System;
using ScriptUtilities;
using VireoEngine;
using Debug = VireoEngine.Debug;

namespace Serialization
{
    // A click on this object's collider uploads its tree and destroys it; two seconds after a
    // successful upload the tree is downloaded again and restored. The credentials are settings
    // of the machine the game runs on, read from the environment when the upload starts, never
    // kept in scene data and never logged.
    public class UploadOnClick : MonoBehaviour
    {
        public const string UserVariable = "VIREO_UPLOAD_USER";
        public const string PasswordVariable = "VIREO_UPLOAD_PASSWORD";
        public const float DownloadDelay = 2f;
        public const float RayLength = 1000f;

        static int instanceCount;
        int index;

        public string uploadPrefix = "https://localhost/upload/";
        public string uploadSuffix = string.Empty;
        public string downloadFormat = "https://localhost/download/{0}";

        void Start()
        {
            index = instanceCount++;
        }

        void Update()
        {
            if (!Input.GetMouseButtonDown(0))
                return;
            Camera camera = Camera.main;
            Collider own = GetComponent<Collider>();
            if (camera == null || own == null)
                return;
            RaycastHit hit;
            if (!own.Raycast(camera.ScreenPointToRay(Input.mousePosition), out hit, RayLength))
                return;
            string download = string.Format(downloadFormat, index);
            JSONLevelSerializer.UploadObjectTree(uploadPrefix + index + uploadSuffix, gameObject, Environment.GetEnvironmentVariable(UserVariable),
                                                 Environment.GetEnvironmentVariable(PasswordVariable), error =>
                                                 {
                                                     if (error == null)
                                                         Loom.QueueAction(() => JSONLevelSerializer.LoadObjectTreeFromServer(download, null, null), DownloadDelay);
                                                     else
                                                         Debug.Log(error.Message);
                                                 });
            Destroy(gameObject);
        }
    }
}
