/*
 * Checks how nested canvas groups combine into the alpha and input flags that reach an image below
 * them. Each case builds its own world as canvas, outer group, inner group and leaf image, then
 * compares one expected state with the static query, the inner group's own effective alpha and the
 * draw list. A last test puts a group above the canvas, where it must not count.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/stepping_world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {
namespace {

Canvas& AddCanvas(World& world) {
  return world.CreateObject("canvas").AddComponent<Canvas>();
}

Image& AddImage(World& world, const std::string& name, Transform& parent) {
  return world.CreateObject(name, &parent).AddComponent<Image>();
}

// The alpha and input flags of a leaf under an outer and an inner group, for each arrangement of the groups.
TEST(UiCanvasGroup, NestedGroupsMultiplyAlphaAndAndTheirFlags) {
  // The defaults describe a group that changes nothing, so a case names just the fields it varies.
  // Designated initializers must follow the declaration order of these fields.
  struct GroupSettings {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool ignoreParents = false;
    bool enabled = true;
  };
  struct Case {
    const char* what;
    GroupSettings outer, inner;
    UiGroupState expected;
  };
  // With both groups enabled and heeding their parents, 0.5 and 0.4 give 0.2. When the inner group
  // ignores its parents, its own 0.4 stands and the outer flags are dropped too. A disabled outer
  // group is skipped, so its alpha of 0 does not blank the leaf.
  const Case cases[] = {
      {"defaults", {}, {}, {1, true, true}},
      {"alphas multiply", {.alpha = 0.5f}, {.alpha = 0.4f}, {0.2f, true, true}},
      {"an outer group that is not interactable", {.interactable = false}, {}, {1, false, true}},
      {"an inner group that does not block", {}, {.blocks = false}, {1, true, false}},
      {"an inner group that ignores its parents",
       {.alpha = 0.5f, .interactable = false, .blocks = false},
       {.alpha = 0.4f, .ignoreParents = true},
       {0.4f, true, true}},
      {"a disabled outer group",
       {.alpha = 0, .interactable = false, .enabled = false},
       {.alpha = 0.5f},
       {0.5f, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SteppingWorld world;
    Canvas& canvas = AddCanvas(world);
    auto addGroup = [&](const char* name, Transform& parent, const GroupSettings& settings) -> CanvasGroup& {
      CanvasGroup& group = world.CreateObject(name, &parent).AddComponent<CanvasGroup>();
      group.SetAlpha(settings.alpha);
      group.SetInteractable(settings.interactable);
      group.SetBlocksRaycasts(settings.blocks);
      group.SetIgnoreParentGroups(settings.ignoreParents);
      group.SetEnabled(settings.enabled);
      return group;
    };
    CanvasGroup& outer = addGroup("outer", canvas.transform(), c.outer);
    CanvasGroup& inner = addGroup("inner", outer.transform(), c.inner);
    Image& leaf = AddImage(world, "leaf", inner.transform());

    const UiGroupState state = CanvasGroup::StateOf(leaf.gameObject());
    EXPECT_FLOAT_EQ(state.alpha, c.expected.alpha);
    EXPECT_EQ(state.interactable, c.expected.interactable);
    EXPECT_EQ(state.blocksRaycasts, c.expected.blocksRaycasts);
    // The leaf has no group of its own, so the nearest group above it must report the same alpha.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), c.expected.alpha);
    // The draw list agrees with the query.
    EXPECT_FLOAT_EQ(world.Ui().DrawLists()[0].items[0].alpha, c.expected.alpha);
  }
}

TEST(UiCanvasGroup, GroupsAboveTheCanvasHaveNoSay) {
  SteppingWorld world;
  CanvasGroup& above = world.CreateObject("above").AddComponent<CanvasGroup>();
  // Alpha 0 makes a leak obvious: if the search for groups went on past the canvas, both alphas
  // below would be 0 instead of 1.
  above.SetAlpha(0);
  Canvas& canvas = world.CreateObject("canvas", &above.transform()).AddComponent<Canvas>();
  Image& image = AddImage(world, "image", canvas.transform());
  EXPECT_FLOAT_EQ(CanvasGroup::StateOf(image.gameObject()).alpha, 1);
  EXPECT_FLOAT_EQ(world.Ui().DrawLists()[0].items[0].alpha, 1);
}

}  // namespace
}  // namespace engine
