#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Tools {

// One thing wrong with a level template, in words a level designer acts on.
struct LevelProblem {
  // Path of the object the problem is about, from the top of the file ("House/Kitchen/Vase"); the root's name for
  // what the level as a whole lacks. Empty for what the file's parser found: its `problem` then starts with the
  // object path where there is one, exactly as the parser words it.
  std::string objectPath;
  std::string problem;
  // The game cannot play a level with this problem and refuses it (see RefusedProblems); the others are flaws it
  // plays through.
  bool refused = false;

  // "<file>: <object path>: <problem>", or "<file>: <problem>" without a path.
  std::string Line(std::string_view file) const;
};

// Checks the level template `json`, named `name` in messages (its asset path, or for a draft outside the asset folder
// its path on disk). What the level refers to (materials, animation controllers, other templates) is loaded from
// `assetRoot`.
//
// Returns every problem found, none for a sound level, in this order (objects in file order within each kind). The
// game refuses a level with any of the first group (`refused`):
//   - each error of the parser (malformed JSON, bad fields, dangling references); with any of them nothing of the
//     file can be built, so the checks below are skipped;
//   - no Level on the root object; no Camera anywhere, or one whose fieldOfView is not between 0 and 180 degrees;
//     no Managers.LevelManager, or more than one (each after the first is named);
//   - no ghost (no Player.Controller) or no enemy (no Enemy.Controller) anywhere in the file; a NavAgent whose speed
//     is not above 0;
//   - no navigation mesh (no NavSurface on the root, or its bake failed) in a level with an enemy or waypoints; a
//     waypoint with no complete path over the mesh from the entrance of its floor (the Common.Floor holding the
//     room it stands in), or from the enemy's place when it is on no floor with an entrance.
// The level is played in spite of the rest:
//   - an interactable (an object with a Common.InteractableBase) whose world position lies in no Common.Room's
//     volume;
//   - a Common.Chandelier in a level with no Common.ElectricShield;
//   - an Enemy.Locomotion.Waypoint with no arrival action on its object;
//   - an Enemy.Locomotion.TeleportWaypointAction whose _waypoint is null;
//   - teleporting waypoints that lead back to where they began (named once per cycle);
//   - a UI.FearProgressBar whose active UI.Division count differs from the enemy's maximum fear (its _maxFearAmount,
//     or when that is 0 or less the number of active spoilable objects, as the enemy counts them);
//   - an object marked NavWalkable whose box has no area to stand on (the bake leaves it out with a warning);
//   - an unfair start: played for 60 s of game time with no input, the ghost dies where it spawned (the problem
//     gives the time and the light that caught it). Played only when the level has a ghost and an enemy.
// Objects are considered whether active or not (a room counts with its volume, an inactive interactable must still
// stand in a room), except where the game itself looks only at active ones: the divisions and the spoilable objects.
//
// The level is built in a world of its own, made and discarded within the call: its components wake up (and may log;
// silence the log around the call when that would get in the way). The static checks look at the level before its
// first frame; the fair start then steps it at the game's fixed frame time, about a second of work. Main thread only.
std::vector<LevelProblem> CheckLevel(const std::filesystem::path& assetRoot, std::string_view json,
                                     std::string_view name);

// The problems of `problems` for which the game refuses the level, in their order: what stands between a level file
// and a game (the --level check, the checker's verdict) is this one list.
std::vector<LevelProblem> RefusedProblems(std::vector<LevelProblem> problems);

// Why the game refuses the level `json` (checked as CheckLevel does, with the log kept quiet meanwhile): the first
// refusal as one line naming `name` (LevelProblem::Line), with how many more there are; "" for a level it plays.
std::string RefusalLine(const std::filesystem::path& assetRoot, std::string_view json, std::string_view name);

}  // namespace Tools
