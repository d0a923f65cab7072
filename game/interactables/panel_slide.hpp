#pragma once

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/task.hpp"

namespace Common {

// Which way a mini-game panel travels, told apart by local heights: opening goes on while the panel's local height is
// below its marker's, closing while it is above.
enum class PanelTravel { Opening, Closing };

// The slide of a mini-game panel (the electric shield, the dusty mirror) to one of its marker nodes, for the world's
// task runner. Each frame the panel covers a growing share of the distance that remains: the share starts at
// `speed` × the frame's time step and grows by as much every frame, so the panel lands exactly on the marker once it
// reaches 1, after 1 / `speed` seconds at most. The first step (inside TaskRunner::Start) only checks the heights, so
// a panel that already stands at or past the marker's height arrives at once, in that call. The heights compare
// local positions while the panel moves in world space: the scene keeps the panel and its markers under one parent.
//
// `arrived` runs once the panel is there. The task is bound to no object: deactivating the panel does not stop it;
// it ends without calling `arrived` when the panel or the marker is destroyed on the way.
engine::Task SlidePanel(engine::Ref<engine::Transform> panel, engine::Ref<engine::Transform> marker, float speed,
                        PanelTravel travel, std::function<void()> arrived);

// Starts SlidePanel for the panel that `owner` sits on. A missing marker is a level-design error: it is logged with
// `owner` as context, the panel stays where it is and `arrived` runs at once, so that the game goes on.
void StartPanelSlide(engine::Component& owner, engine::Ref<engine::Transform> marker, float speed, PanelTravel travel,
                     std::function<void()> arrived);

}  // namespace Common
