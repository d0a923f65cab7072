#pragma once

// Names shared with the scene and level assets. The code compares against these exact strings.
namespace Brimlark::Utils {

struct Tags {
  static constexpr const char* Untagged = "Untagged";
  static constexpr const char* Respawn = "Respawn";
  static constexpr const char* Finish = "Finish";
  static constexpr const char* EditorOnly = "EditorOnly";
  static constexpr const char* MainCamera = "MainCamera";
  static constexpr const char* Player = "Player";
  static constexpr const char* GameController = "GameController";
};

struct Layers {
  static constexpr const char* Default = "Default";
  static constexpr const char* TransparentFX = "TransparentFX";
  static constexpr const char* IgnoreRaycast = "Ignore Raycast";
  static constexpr const char* Water = "Water";
  static constexpr const char* UI = "UI";
};

struct LayersIds {
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 3;
  static constexpr int UI = 4;
};

}  // namespace Brimlark::Utils

struct Constants {
  struct LayersIds {
    static constexpr int NAME_OBJECT_ID = 8;
  };
  // Preference-store keys of the level progression.
  struct Keys {
    static constexpr const char* PLAYER_LEVEL = "Level";
    static constexpr const char* CURRENT_LEVEL_NUMBER = "CurrentLevelNumber";
    static constexpr const char* ALL_LEVELS_COMPLETED = "AllLevelsCompleted";
  };
};

namespace Enums {
enum class Axis { X = 0, Y = 1, Z = 2 };
}  // namespace Enums

// Tags, layers and layer numbers of the house that the gameplay code relies on.
namespace GameNames {
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kEnemyTag = "Enemy";
inline constexpr const char* kFloorTag = "Floor";
inline constexpr const char* kWallTag = "Wall";
inline constexpr const char* kGhostObstacleLayer = "Ghost Obstacle";
inline constexpr const char* kIgnoreRaycastLayer = "Ignore Raycast";
}  // namespace GameNames
