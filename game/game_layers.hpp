#pragma once

#include "engine/core/layers.hpp"

// The layers the house uses, beside the engine's own: "Name Object" (8), "Ghost Obstacle" (9) and one layer per
// room model, "Room 1" … "Room 12" (10 … 21), which the enemy's model takes on when it enters a room.
void DefineGameLayers(engine::LayerTable& layers);
