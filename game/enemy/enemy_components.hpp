#pragma once

// Makes the enemy known to level and scene files: "Enemy.Controller", "Enemy.Locomotion.Movement",
// "Enemy.Locomotion.Waypoint", "Enemy.Locomotion.GotoNextWaypointAction", "Enemy.Locomotion.TeleportWaypointAction".
void RegisterEnemyComponents();
