#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/ui/graphic.hpp"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// A line (or lines, at '\n') of text placed in its object's rect by its alignment. The front end chooses the font.
class Text final : public Graphic {
 public:
  // UTF-8; empty by default. From its Awake on a text keeps room for kRoomBytes, so that labels and counters up to
  // that length change without allocating.
  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text) { text_.assign(text); }
  // The text joined from `parts`, e.g. SetText({"LEVEL ", number}).
  void SetText(std::initializer_list<std::string_view> parts);
  static constexpr size_t kRoomBytes = 64;
  // Height of a line in the object's local units (so it scales with the canvas and the Transform), at least 1;
  // 14 by default.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  // Left and Top by default.
  TextAlign Align() const { return align_; }
  void SetAlign(TextAlign align) { align_ = align; }
  TextVerticalAlign VerticalAlign() const { return verticalAlign_; }
  void SetVerticalAlign(TextVerticalAlign align) { verticalAlign_ = align; }

  // Fields in level files (see RegisterUiComponents): "color", "text", "fontSize", "align" ("Left", "Center",
  // "Right") and "verticalAlign" ("Top", "Middle", "Bottom").
  template <class B>
  static void Describe(B& b) {
    Graphic::Describe(b);
    b.Field("text", &Text::text_);
    b.Field("fontSize", &Text::fontSize_);
    b.Field("align", &Text::align_);
    b.Field("verticalAlign", &Text::verticalAlign_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string text_;
  float fontSize_ = 14;
  TextAlign align_ = TextAlign::Left;
  TextVerticalAlign verticalAlign_ = TextVerticalAlign::Top;
};

}  // namespace engine
