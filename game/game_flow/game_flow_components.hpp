#pragma once

// Makes the game flow known to level and scene files: "Level", "SampleLevelObject", "Managers.LevelManager" (the
// rules of a level) and "LevelManager" (the catalogue in the game scene), and installs the asset loader of level
// catalogue files (LevelContainer). Call once at start-up, before anything is loaded; calling it again is harmless.
void RegisterGameFlowComponents();
