#include "engine/tween/tween_handle.hpp"

#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_record.hpp"

namespace engine {

bool TweenHandle::IsActive() const {
  return manager_ && manager_->IsActive(*this);
}

void TweenHandle::Kill(bool complete) const {
  if (manager_) manager_->Kill(*this, complete);
}

bool TweenManager::IsActive(TweenHandle handle) const {
  return Find(handle) != nullptr;
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
  const TweenRecord* record = Find(handle);
  if (!record || record->finishing) return;
  if (complete) {
    Finish(handle.index_);
    return;
  }
  // Everything dies before any on-kill runs, so the callbacks see a consistent state.
  DieWithSteps(handle.index_);
  NotifyKilled(handle.index_);
}

}  // namespace engine
