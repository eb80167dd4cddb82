// What the on-page tools answer: their mode read, their properties drawn, a
// tool made current.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "desktop/core/quick_tool.hpp"

namespace vl::desktop {

// The properties of the selected added image or text, or of new text
// while text is being added, drawn by the Edit properties section when no
// paragraph is being edited; `drew` is called when a section was drawn.
struct DrawAddedContentProperties {
  static constexpr std::string_view kName = "DrawAddedContentProperties";
  std::function<void()> drew;
};

// The Edit image section of the page image the text editing tool picked,
// drawn by the Edit properties section when no paragraph is being edited;
// `drew` is called when it was drawn.
struct DrawPageImageProperties {
  static constexpr std::string_view kName = "DrawPageImageProperties";
  std::function<void()> drew;
};

// Whether the form tool edits the fields now (outlined, picked by clicks)
// rather than showing the form as people filling it in see it; `read`
// gets it.
struct ReadFormMode {
  static constexpr std::string_view kName = "ReadFormMode";
  std::function<void(bool editing)> read;
};

// How many distinct fields the form tool has picked in the active
// document; `read` gets it.
struct ReadFieldSelection {
  static constexpr std::string_view kName = "ReadFieldSelection";
  std::function<void(std::size_t fields)> read;
};

// Command + A on the active tab: every widget of the current page while
// the form tool picks fields, else what select_all gives.
struct SelectAll {
  static constexpr std::string_view kName = "SelectAll";
};

// A comment tool made current other than by its command: its group's
// button on the quick tool strip shows it.
struct ShowCommentTool {
  static constexpr std::string_view kName = "ShowCommentTool";
  CommentTool tool = CommentTool::Note;
};

// The look of that comment (page, index in the page's Annots) of the active
// document becomes the default of the comment tool that makes its kind.
struct MakeCommentStyleDefault {
  static constexpr std::string_view kName = "MakeCommentStyleDefault";
  std::uint64_t page = 0;
  std::uint64_t index = 0;
};

// The saved signature and initials with their use, change and remove
// buttons, drawn where the asker is; `chose` gets the command clicked.
struct DrawSavedSignatures {
  static constexpr std::string_view kName = "DrawSavedSignatures";
  std::function<void(std::string_view command)> chose;
};

// The placing tool of the saved signature or initials as the current tool.
struct UseSignatureTool {
  static constexpr std::string_view kName = "UseSignatureTool";
  bool initials = false;
};

}  // namespace vl::desktop
