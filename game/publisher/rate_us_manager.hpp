#pragma once

#include "game/core/singleton.hpp"

// The rate-us pop-up's manager. Only its counting of completed levels is built; the pop-up is not.
class RateUsManager : public Singleton<RateUsManager> {
 public:
  // Counts one completed level, when a rate-us manager is in the scene; otherwise does nothing.
  static void IncreaseNumberOfSessions();
  // Completed levels counted in this run of the application (the count outlives scene reloads).
  static int NumberOfSessions() { return _numberOfSessions; }

 private:
  friend struct PublisherTestAccess;
  static inline int _numberOfSessions = 0;
};
