/*
 * Slides the mirror panel between its two markers, announcing the start of opening and the end of
 * closing.
 */
#include "game/interactables/dusty_mirror.hpp"

#include "game/interactables/panel_slide.hpp"

namespace Common {

void DustyMirror::Open() {
  StartPanelSlide(*this, _openDestination, _openSpeed, PanelTravel::Opening, {});
  Opening.Raise();
}

void DustyMirror::Close() {
  // The callback tests this Ref because the mirror may be destroyed before the slide ends.
  engine::Ref<DustyMirror> self = this;
  StartPanelSlide(*this, _closeDestination, _closeSpeed, PanelTravel::Closing, [self] {
    if (self) self->Finished.Raise();
  });
}

}  // namespace Common
