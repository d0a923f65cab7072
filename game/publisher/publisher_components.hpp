#pragma once

// Makes the publisher services known to scene files: "Brimlark.VibrationHandler", "MyAdsManager",
// "MyAnalyticsManager", "LevelLengthTimer", "RateUsManager". Call once at start-up; calling it again is harmless.
void RegisterPublisherComponents();
