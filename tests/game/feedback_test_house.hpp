#pragma once

#include <string>

#include "engine/render/renderer.hpp"
#include "game/feedback/ghost_flicker.hpp"
#include "game/feedback/tap_verdict.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/house/room.hpp"
#include "game/interactables/wire.hpp"
#include "tests/game/ghost_test_level.hpp"

namespace feedback_test {

using engine::Vec2;
using engine::Vec3;
using ghost_test::Box;
using ghost_test::Component;
using ghost_test::Json;
using ghost_test::Node;

// A full-canvas UI object (anchors at the corners, no size of its own) at the canvas origin.
inline Json FullCanvasRect() {
  return Component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}});
}

// The kitchen (x from -5 to 5) and the hall (5 to 15) on a tappable floor, a wardrobe to possess, the level's rules,
// a wire of a mini-game hanging in the hall, the brush of another, the game scene's feedback (the tap verdict and the
// ghost's flicker), and a canvas of one unit per pixel with the tap rings and a button at the top of the screen. The
// ghost floats in the kitchen, 1 unit above the floor unless a test says otherwise. Public, so that tables of cases can
// set a scene up and aim at it.
class FeedbackHouse : public ghost_test::LevelTest {
 public:
  using LevelTest::ScreenPointOf;

  static constexpr float kRingSeconds = 0.4f;
  // The button's centre on screen, over empty sky.
  static constexpr Vec2 kButtonPixel{360, 80};

  void BuildHouse(const Vec3& ghostAt = {0, 1, 0}) {
    ghost = &SpawnGhost(ghostAt);
    Json ring = Node("Ring", {0, 0, 0}, {Component("RectTransform", {{"sizeDelta", {100, 100}}}), Component("Image")});
    Json ring2 = ring;
    ring2["name"] = "Ring 2";
    Json canvas = Node(
        "Canvas", {0, 0, 0}, {Component("Canvas")},
        {{"children",
          {Node("Rings", {0, 0, 0},
                {FullCanvasRect(), Component("UI.TapRipples", {{"_duration", kRingSeconds},
                                                               {"_answeredColor", {1, 1, 1, 1}},
                                                               {"_ignoredColor", {0.5, 0.5, 0.5, 1}}})},
                {{"children", {ring, ring2}}}),
           Node("Button", {0, kButtonPixel.y - 640, 0},
                {Component("RectTransform", {{"sizeDelta", {200, 100}}}), Component("Image"), Component("Button")})}}});
    house = &Build(Node(
        "House", {0, 0, 0}, Json::array(),
        {{"children",
          {ghost_test::CameraNode(), ghost_test::TappableFloorNode(), ghost_test::RoomNode("Kitchen", 0),
           ghost_test::RoomNode("Hall", 10), Node("Wardrobe", {-3, 1, 1}, {Component("Test.Possessable")}),
           Node("Rules", {0, 0, 0}, {Component("Managers.LevelManager")}),
           Node("Wire", {2.5f, 4, -1}, {Box({1, 0.4f, 0.2f}), Component("Common.Wire", {{"_collider", "House/Wire"}})}),
           Node("Brush", {-8, 1, -1}, {Component("Common.MovingSphere")}),
           Node("Feedback", {0, 0, 0}, {Component("Feedback.TapVerdict"), Component("Feedback.GhostFlicker")}),
           canvas}}}));
    kitchen = Object(*house, "Kitchen").GetComponent<Common::Room>();
    rules = Object(*house, "Rules").GetComponent<Managers::LevelManager>();
    wire = Object(*house, "Wire").GetComponent<Common::Wire>();
    flicker = Object(*house, "Feedback").GetComponent<Feedback::GhostFlicker>();
    wardrobe = Object(*house, "Wardrobe").GetComponent<ghost_test::TestPossessable>();
    brush = &Object(*house, "Brush");
  }

  Player::Controller* ghost = nullptr;
  engine::GameObject* house = nullptr;
  Common::Room* kitchen = nullptr;
  Managers::LevelManager* rules = nullptr;
  Common::Wire* wire = nullptr;
  Feedback::GhostFlicker* flicker = nullptr;
  ghost_test::TestPossessable* wardrobe = nullptr;
  engine::GameObject* brush = nullptr;  // put away at the start, as the mirror's brush is
};

}  // namespace feedback_test
