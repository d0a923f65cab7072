/*
 * Moves the shield panel and its cover in sequence, and closes them once the wires are cut.
 * Opening slides the panel in and then lowers the cover; closing shuts the cover first and then
 * slides the panel away. LateUpdate watches the wires and schedules the close after a delay. Each
 * step starts the next from its completion callback, which does nothing if the shield is gone.
 */
#include "game/interactables/electric_shield.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/utils.hpp"
#include "game/interactables/panel_slide.hpp"

namespace Common {
namespace {

// Local height of the cover when it bares the wires, and when it hides them; seconds each slide of it takes.
constexpr float kCoverOpenHeight = -0.5f;
constexpr float kCoverClosedHeight = 0;
constexpr float kCoverSlideSeconds = 0.5f;

}  // namespace

void ElectricShield::Open() {
  engine::Ref<ElectricShield> self = this;
  StartPanelSlide(*this, _openDestination, _openSpeed, PanelTravel::Opening, [self] {
    if (!self) return;
    // Raised on arrival with the cover still shut, unlike DustyMirror, which raises its Opening as
    // the slide starts.
    self->Opening.Raise();
    self->MoveCover(kCoverOpenHeight, {});
  });
}

void ElectricShield::Close() {
  engine::Ref<ElectricShield> self = this;
  Closing.Raise();
  MoveCover(kCoverClosedHeight, [self] {
    if (self)
      StartPanelSlide(*self, self->_closeDestination, self->_closeSpeed, PanelTravel::Closing, [self] {
        if (self) self->Finished.Raise();
      });
  });
}

void ElectricShield::LateUpdate() {
  if (_allCut || !AllWiresCut()) return;
  // Latched before the delay, or every later frame would schedule another Close; it also keeps the
  // error below to a single log line.
  _allCut = true;
  engine::Ref<ElectricShield> self = this;
  Utils* utils = Utils::Instance();
  if (!utils) {
    engine::Log::Error("ElectricShield " + gameObject().Name() + " cannot close: the scene has no Common.Utils", this);
    return;
  }
  utils->RunAfter(_closeDelay, [self] {
    if (self) self->Close();
  });
}

bool ElectricShield::AllWiresCut() const {
  // A shield without wires offers no game to win, so it never closes by itself.
  return !_wires.empty() &&
         std::all_of(_wires.begin(), _wires.end(), [](const engine::Ref<Wire>& wire) { return wire && wire->IsCut(); });
}

void ElectricShield::MoveCover(float height, std::function<void()> done) {
  engine::Transform* cover = _cover.Get();
  if (!cover) {
    // Without a cover the step counts as done at once, so Close still goes on to slide the panel
    // away.
    if (done) done();
    return;
  }
  world().Tweens().Float(
      *cover, [cover] { return cover->LocalPosition().y; },
      [cover](float y) {
        // Reads the position afresh at each step and replaces only y, leaving x and z as they are.
        engine::Vec3 local = cover->LocalPosition();
        local.y = y;
        cover->SetLocalPosition(local);
      },
      height, kCoverSlideSeconds, {.onComplete = std::move(done)});
}

}  // namespace Common
