#pragma once

// The managed runtime behind the script classes, script assets and script components: fills
// their runtime seams (ScriptCacheRuntime, MonoScriptRuntime, MonoBehaviourRuntime) with the
// embedded runtime's calls and makes the scripting backend's script-component group available
// (MonoScriptingBackend). Installed once the runtime has started, removed before it stops.
void InstallMonoScriptBridge();
void UninstallMonoScriptBridge();

struct ScriptingArray;
struct ScriptingClass;
// VireoEngine.AttributeHelperEngine.GetRequiredComponents for the class's type object: the
// managed array of the component types it requires, or null.
ScriptingArray* GetRequiredComponentsOfClass(ScriptingClass* klass);
