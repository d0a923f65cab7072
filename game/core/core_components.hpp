#pragma once

// Makes the core services known to level and scene files: "Common.Utils", "Common.Clickable",
// "Common.CollisionEvents", "Common.AnimationCallbacks", "Enemy.AnimationCallbacks", "Player.AnimationCallbacks",
// "PersistentObject", "Brimlark.Scripts.PersistentOnce".
void RegisterCoreComponents();
