#pragma once

#include <string>

class LoadAwakeQueue;

// Filling the manager table from "mainData" and moving the engine from one set of loaded
// objects to the next. In "mainData" the global manager of slot s has local ID s + 1. Main
// thread only.

// The five managers the engine needs before the graphics start: slots 0, 1, 11, 6 and 12.
// Answers an error text, empty on success.
std::string PlayerPreloadGlobalManagers(const std::string& path);
// Every global manager: loaded from the file, or made fresh where the file holds none.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Puts the one loaded object of each slot's class into the slot; missing and duplicate
// global managers make the error text.
std::string CollectGlobalManagers();
// Awakes the queue's managers, then fills every slot from the loaded managers of exactly its
// class, making a fresh one where none is loaded.
void RebuildManagerTable(LoadAwakeQueue& queue);

// By load mode: 0 replaces the level (inside SwitchToLoadedLevel), 1 and 5 add one, 2 is the
// first level.
void LoadLevelObjects(const std::string& levelFile, LoadAwakeQueue& queue);
void LoadLevelObjectsAdditive(const std::string& levelFile, LoadAwakeQueue& queue);
void LoadFirstLevelObjects(LoadAwakeQueue& queue);
// Destroys every game object of the level (not those flagged don't-save or stored in files)
// and the level managers.
void UnloadCurrentLevel();

// Whether objects of a manager slot's class can be made in this build. A manager whose class
// has not landed has no factory yet; its slot stays empty and is not required.
bool IsManagerClassAvailable(int classID);
