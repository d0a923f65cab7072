/*
 * Plays the cover's sounds straight from the shield's Opening and Closing events, but finds cut
 * wires by polling: Bind records each wire's state and LateUpdate compares against it.
 */
#include "game/sound/shield_sounds.hpp"

namespace Sound {

void ShieldSounds::OnDestroy() {
  Unbind();
  LevelSound::OnDestroy();
}

void ShieldSounds::Unbind() {
  if (_shield) {
    _shield->Opening.Unsubscribe(this, &ShieldSounds::Shield_OnOpening);
    _shield->Closing.Unsubscribe(this, &ShieldSounds::Shield_OnClosing);
  }
  _shield = nullptr;
  _wires.clear();
}

void ShieldSounds::Bind() {
  Unbind();
  _shield = world().FindObjectOfType<Common::ElectricShield>(true);
  if (_shield) {
    _shield->Opening.Subscribe(this, &ShieldSounds::Shield_OnOpening);
    _shield->Closing.Subscribe(this, &ShieldSounds::Shield_OnClosing);
  }
  // Recording the present state keeps a wire already cut at Bind from sparking.
  for (Common::Wire* wire : world().FindObjectsOfType<Common::Wire>(true)) _wires.push_back({wire, wire->IsCut()});
}

void ShieldSounds::LateUpdate() {
  for (Watched& watched : _wires) {
    if (!watched.wire) continue;
    // Sparks only on the change: stored false and now true plays once, then the stored true keeps
    // later frames silent.
    if (watched.wire->IsCut() && !watched.cut) Play(_spark, watched.wire->transform().Position());
    watched.cut = watched.wire->IsCut();
  }
}

void ShieldSounds::Shield_OnOpening() {
  if (_shield) Play(_open, _shield->transform().Position());
}

void ShieldSounds::Shield_OnClosing() {
  if (_shield) Play(_close, _shield->transform().Position());
}

}  // namespace Sound
