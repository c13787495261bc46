using System.Runtime.CompilerServices;

// The managed tests reach the kit's test seams (states the engine cannot be driven into).
[assembly: InternalsVisibleTo("VireoEngineTests")]
