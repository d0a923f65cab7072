#pragma once

#include "engine/core/world.hpp"

class LevelManager;

// The developer tools: a canvas over the game scene with a frame-rate counter ("Dev FPS Counter"), a level picker
// ("Dev Panel Button" opens "Dev Panel") and a tap on the top-right corner that hides every canvas. They exist only
// when asked for, by `spook --dev` or by a debug catalogue; without either, nothing of them is created. They pause
// nothing and never touch money.
namespace DevTools {

// Whether the front end asked for the tools (`--dev`). Off by default; set before the game scene opens.
void SetRequested(bool requested);
bool Requested();

// At the game scene's creation: adds the developer canvas to the active scene when the tools were requested or
// `levels` plays a debug catalogue, and the first time the corner, kept across loads. The panel offers `levels`'
// catalogue.
void InstallIfWanted(engine::World& world, const LevelManager& levels);

// The component types of the tools, known to scene files as "DevTools.FpsCounter", "DevTools.Panel" and
// "DevTools.CornerTap".
void RegisterDevToolsComponents();

}  // namespace DevTools
