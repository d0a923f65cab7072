/*
 * Enters the sound components in the global type registry, pairing each C++ type with the string
 * that level files name it by. It has to run before a level that uses them is parsed.
 */
#include "game/sound/sound_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/sound/door_sounds.hpp"
#include "game/sound/enemy_sounds.hpp"
#include "game/sound/ghost_sounds.hpp"
#include "game/sound/interface_sounds.hpp"
#include "game/sound/mirror_sounds.hpp"
#include "game/sound/rattle_sounds.hpp"
#include "game/sound/shield_sounds.hpp"

void RegisterSoundComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // Level files hold these strings, so changing one means changing the levels too.
  registry.Register<Sound::SoundSwitch>("Sound.SoundSwitch");
  registry.Register<Sound::InterfaceSounds>("Sound.InterfaceSounds");
  registry.Register<Sound::GhostSounds>("Sound.GhostSounds");
  registry.Register<Sound::EnemySounds>("Sound.EnemySounds");
  registry.Register<Sound::DoorSounds>("Sound.DoorSounds");
  registry.Register<Sound::ShieldSounds>("Sound.ShieldSounds");
  registry.Register<Sound::RattleSounds>("Sound.RattleSounds");
  registry.Register<Sound::MirrorSounds>("Sound.MirrorSounds");
}
