/*
 * Names two fixed layers, then gives room n the layer 9 + n, so room 12 gets 21.
 */
#include "game/game_layers.hpp"

#include <string>

#include "game/core/constants.hpp"

void DefineGameLayers(engine::LayerTable& layers) {
  layers.Define(Constants::LayersIds::NAME_OBJECT_ID, "Name Object");
  layers.Define(9, GameNames::kGhostObstacleLayer);
  for (int room = 1; room <= 12; ++room) layers.Define(9 + room, "Room " + std::to_string(room));
}
