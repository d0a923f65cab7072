#pragma once

// Makes the interactables known to level and scene files: "Common.ScaringObject", "Common.HidingPlace",
// "Common.Eyes" and the mini-games' types.
void RegisterInteractablesComponents();
