#pragma once

#include <string>

// What the analytics services behind MyAnalyticsManager receive. An adapter is a component (so the facade can tell
// when it is gone) that attaches itself with MyAnalyticsManager::AttachAdapter and overrides what its service takes;
// every report it does not override is dropped. With no adapter attached, reports go nowhere.
class IAnalyticsAdapter {
 public:
  enum class AdKind { Interstitial, Rewarded, Banner };

  virtual ~IAnalyticsAdapter() = default;

  // A named event without parameters: "session_first", "session_start".
  virtual void SendEvent(const std::string& /*eventName*/) {}
  // Level events with the running number of distinct levels started.
  virtual void LevelCompleted(int /*levelNumber*/) {}
  virtual void LevelFailed(int /*levelNumber*/) {}
  virtual void LevelRestart(int /*levelNumber*/) {}
  // An advertisement went on screen at a placement ("Next Level", "Restart", "default"; empty for banners).
  virtual void AdShown(AdKind /*kind*/, const std::string& /*placement*/) {}
  // An advertisement closed; `rewarded` tells whether a rewarded video earned its reward.
  virtual void AdClosed(AdKind /*kind*/, const std::string& /*placement*/, bool /*rewarded*/) {}
  // The mediation's answer to a show request: whether an ad was available, and from which mediator.
  virtual void AdAvailability(AdKind /*kind*/, bool /*available*/, const std::string& /*mediatorName*/) {}
};
