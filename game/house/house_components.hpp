#pragma once

// Makes the house known to level and scene files: "Common.Room", "Common.Light", "Common.Floor", "Common.Door",
// "Common.CameraMovement".
void RegisterHouseComponents();
