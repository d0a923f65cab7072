#include "game/interactables/panel_slide.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/tasks/task_runner.hpp"

namespace Common {
namespace {

bool StillToGo(const engine::Transform& panel, const engine::Transform& marker, PanelTravel travel) {
  const float height = panel.LocalPosition().y, target = marker.LocalPosition().y;
  return travel == PanelTravel::Opening ? height < target : height > target;
}

}  // namespace

engine::Task SlidePanel(engine::Ref<engine::Transform> panel, engine::Ref<engine::Transform> marker, float speed,
                        PanelTravel travel, std::function<void()> arrived) {
  engine::FrameTime& time = engine::World::Current().Time();
  float factor = speed * time.DeltaTime();
  bool landed = false;
  while (panel && marker && !landed && StillToGo(*panel, *marker, travel)) {
    co_yield engine::WaitFrame{};
    if (!panel || !marker) co_return;
    factor += speed * time.DeltaTime();
    const float share = std::clamp(factor, 0.0f, 1.0f);
    const engine::Vec3 from = panel->Position(), to = marker->Position();
    // At the full share the panel takes the marker's position itself: from + (to − from) can miss it by a rounding
    // step, and a panel one step short of the marker's height would slide on for ever.
    landed = share >= 1.0f;
    panel->SetPosition(landed ? to : from + (to - from) * share);
  }
  if (panel && marker && arrived) arrived();
}

void StartPanelSlide(engine::Component& owner, engine::Ref<engine::Transform> marker, float speed, PanelTravel travel,
                     std::function<void()> arrived) {
  if (!marker) {
    engine::Log::Error(owner.gameObject().Name() + ": the panel has no destination marker to slide to", &owner);
    if (arrived) arrived();
    return;
  }
  owner.world().Tasks().Start(owner,
                              SlidePanel(&owner.transform(), std::move(marker), speed, travel, std::move(arrived)));
}

}  // namespace Common
