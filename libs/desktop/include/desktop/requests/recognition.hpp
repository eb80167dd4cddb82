// What the text recognition workflow answers.
#pragma once

#include <string_view>

namespace vl::desktop {

// Text recognition of the active document with the Recognize Text
// dialog's settings, on its worker, as one undo step.
struct StartRecognition {
  static constexpr std::string_view kName = "StartRecognition";
};

}  // namespace vl::desktop
