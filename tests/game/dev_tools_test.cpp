// The developer tools of the shipped game scene: asked for by a debug catalogue as well as by the front end.

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/text.hpp"
#include "game/dev_tools/developer_tools.hpp"
#include "game/game_setup.hpp"
#include "tests/game/publisher_test_support.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

std::string TextOf(engine::World& world, const std::string& name) {
  for (engine::Text* text : world.FindObjectsOfType<engine::Text>(/*includeInactive=*/true))
    if (text->Name() == name) return text->GetText();
  return "<none>";
}

// The catalogue decides alone when the front end did not ask (the catalogue's debug level plays, the panel offers
// its levels).
TEST(DevTools, ComeWithADebugCatalogueOnlyWhenNotAskedFor) {
  struct Case {
    bool isDebug;
    std::string counter, firstLevel;
  };
  for (const Case& c : {Case{true, "60 FPS", "1  level_2_bedroom"}, Case{false, "<none>", "<none>"}}) {
    PublisherTestAccess::ResetStatics();
    DevTools::SetRequested(false);
    engine::WorldOptions options;
    options.assetRoot = testing_support::ShippedAssetRoot();
    engine::SteppingWorld world(options);
    engine::Log::SetEcho(false);
    ASSERT_EQ(InstallGame(world), "");
    world.Assets().AddFile(kCatalogueAssetPath, std::string(R"({"isDebug": )") + (c.isDebug ? "true" : "false") +
                                                    R"(, "debugLevel": "levels/level_1_parlour.json",)" +
                                                    R"( "levels": ["levels/level_2_bedroom.json"]})");
    world.Scenes().LoadScene(0);
    world.StepSeconds(2);
    engine::Log::SetEcho(true);
    EXPECT_EQ(TextOf(world, "Dev FPS Counter"), c.counter);
    EXPECT_EQ(TextOf(world, "Dev Level 1 Label"), c.firstLevel);
  }
  PublisherTestAccess::ResetStatics();
}

}  // namespace
