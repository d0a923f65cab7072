/*
 * Adds to a static count, but only while an instance exists.
 */
#include "game/publisher/rate_us_manager.hpp"

void RateUsManager::IncreaseNumberOfSessions() {
  if (!Instance()) return;
  ++_numberOfSessions;
}
