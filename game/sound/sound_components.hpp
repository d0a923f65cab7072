#pragma once

// Registers the sound components under their level-file names ("Sound.GhostSounds", ...).
void RegisterSoundComponents();
