/*
 * Checks how renderers share a material and how one gets a private copy. SharedMaterial hands out
 * the object in use, so a change through it reaches each renderer holding it, while Material first
 * replaces it with a copy owned by that renderer. SetSharedMaterial puts a shared object back and
 * drops the copy.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/renderer.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// Two chairs drawn with one wood material, and a highlight material to swap in.
class SharedWood : public ::testing::Test {
 protected:
  SharedWood()
      : wood_(std::make_shared<Material>("Wood")),
        highlight_(std::make_shared<Material>("Glow")),
        left_(world_.CreateObject("left chair").AddComponent<MeshRenderer>()),
        right_(world_.CreateObject("right chair").AddComponent<MeshRenderer>()) {
    // Set before any copy is made, so a copy can be seen to take over the value.
    wood_->SetFloat("_Alpha", 1);
    left_.SetSharedMaterial(wood_);
    right_.SetSharedMaterial(wood_);
  }

  SteppingWorld world_;
  std::shared_ptr<Material> wood_;
  std::shared_ptr<Material> highlight_;
  MeshRenderer& left_;
  MeshRenderer& right_;
};

TEST_F(SharedWood, ChangingTheSharedMaterialShowsOnEveryUser) {
  left_.SharedMaterial()->SetFloat("_Alpha", 0.25f);
  EXPECT_EQ(right_.SharedMaterial()->GetFloat("_Alpha"), 0.25f);
  EXPECT_EQ(wood_->GetFloat("_Alpha"), 0.25f);
}

TEST_F(SharedWood, OwnMaterialIsACopyMadeOnFirstUse) {
  Material& own = left_.Material();
  EXPECT_EQ(own.Name(), "Wood (Instance)");
  EXPECT_EQ(own.GetFloat("_Alpha"), 1);
  EXPECT_EQ(&left_.Material(), &own);  // the same copy on every later call
  // From the first Material call on, SharedMaterial returns the copy too, no longer the wood.
  EXPECT_EQ(left_.SharedMaterial().get(), &own);
  EXPECT_TRUE(left_.HasOwnMaterial());

  own.SetFloat("_Alpha", 0);
  own.SetBaseColor({1, 0, 0, 1});
  EXPECT_EQ(wood_->GetFloat("_Alpha"), 1);
  EXPECT_EQ(wood_->BaseColor(), Color{});
  EXPECT_EQ(right_.SharedMaterial(), wood_);
  EXPECT_FALSE(right_.HasOwnMaterial());
}

TEST_F(SharedWood, SwappingTheSharedMaterialDropsTheOwnCopy) {
  // What a highlight does: remember the shared material, swap the highlight in, swap back.
  const std::shared_ptr<Material> original = left_.SharedMaterial();
  // Makes the private copy, which is why the original had to be fetched first: afterwards
  // SharedMaterial would return the copy and the swap back would miss the wood.
  left_.Material().SetFloat("_Alpha", 0.5f);
  left_.SetSharedMaterial(highlight_);
  EXPECT_EQ(left_.SharedMaterial(), highlight_);
  EXPECT_FALSE(left_.HasOwnMaterial());
  left_.SetSharedMaterial(original);
  EXPECT_EQ(left_.SharedMaterial(), wood_);

  // A fresh copy after a swap starts from the new shared material.
  left_.SetSharedMaterial(highlight_);
  // The copy is named after the material it came from, and the source keeps its own name.
  EXPECT_EQ(left_.Material().Name(), "Glow (Instance)");
  EXPECT_EQ(highlight_->Name(), "Glow");
}

TEST(Material, HasFloatsByNameAndDefaults) {
  Material m("Dust");
  EXPECT_FALSE(m.HasFloat("_Alpha"));
  // A missing float reads as 0, so only HasFloat tells it from one set to 0.
  EXPECT_EQ(m.GetFloat("_Alpha"), 0);
  m.SetFloat("_Alpha", 0.7f);
  // Setting a name again overwrites its value and adds no second entry.
  m.SetFloat("_Alpha", 0.6f);
  EXPECT_TRUE(m.HasFloat("_Alpha"));
  EXPECT_EQ(m.GetFloat("_Alpha"), 0.6f);
  EXPECT_EQ(m.Floats().size(), 1u);

  SteppingWorld world;
  Renderer& bare = world.CreateObject("bare").AddComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(bare.SharedMaterial(), nullptr);
  // With no shared material to copy, Material still returns a usable object, made from a default
  // one.
  EXPECT_EQ(bare.Material().Name(), "Default (Instance)");
}

}  // namespace
}  // namespace engine
