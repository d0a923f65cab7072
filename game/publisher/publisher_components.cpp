/*
 * Fills the global type registry with the five publisher components, pairing each C++ type with
 * the name scene files use for it.
 */
#include "game/publisher/publisher_components.hpp"

#include "engine/assets/type_registry.hpp"
#include "game/publisher/ads_manager.hpp"
#include "game/publisher/analytics_manager.hpp"
#include "game/publisher/haptics.hpp"
#include "game/publisher/level_length_timer.hpp"
#include "game/publisher/rate_us_manager.hpp"

void RegisterPublisherComponents() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // This key carries the namespace; the other four types are global.
  registry.Register<Brimlark::VibrationHandler>("Brimlark.VibrationHandler");
  registry.Register<MyAdsManager>("MyAdsManager");
  registry.Register<MyAnalyticsManager>("MyAnalyticsManager");
  registry.Register<LevelLengthTimer>("LevelLengthTimer");
  registry.Register<RateUsManager>("RateUsManager");
}
