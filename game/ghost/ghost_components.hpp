#pragma once

// Makes the ghost known to level and scene files: "Player.Controller" and "Player.Movement".
void RegisterGhostComponents();
