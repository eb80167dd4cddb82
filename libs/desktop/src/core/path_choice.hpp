// The heading and the buttons of the program's small dialogs, and what stands in for
// the system's file dialog where none can be shown: a small window in which
// the path is typed.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/unit.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

// A number field's width in the small dialogs, and the Replace pages and Duplicate field
// dialogs' content width (before the interface scale).
inline constexpr float kNumberFieldWidth = 80;
inline constexpr float kRangeDialogWidth = 520;

// The dialog's title (its English text) in the heading font, with the
// space below it.
void dialog_heading(Widgets& widgets, std::string_view english);
// The English texts translated, in order (a combo's items).
std::vector<std::string> translated(std::initializer_list<std::string_view> english);

// What a dialog's buttons asked for in this frame.
enum class DialogAnswer { None, Confirm, Cancel };

// The same answer as a dialog unit's body gives it.
inline Answer unit_answer(DialogAnswer answer) {
  return answer == DialogAnswer::Confirm  ? Answer::Confirmed
         : answer == DialogAnswer::Cancel ? Answer::Cancelled
                                          : Answer::Open;
}

// Cancel, then the confirm button (its English text). Escape is the
// dialog host's, which closes a drop-down open over the dialog first.
DialogAnswer dialog_footer(Widgets& widgets, std::string_view confirm, bool confirm_enabled);

struct PathChoice {
  const char* id;          // the window's own name
  std::string_view title;  // translated
  std::string_view field;  // English label of the path field
  std::string_view hint;   // shown greyed while the field is empty
  std::string_view confirm;
  float width = 360;       // before the interface scale
  bool acceptable = true;  // whether what is typed may be confirmed
};
// The window, with whatever body draws between the title and the field;
// Confirm only with an acceptable path typed.
DialogAnswer choose_path(Widgets& widgets, const PathChoice& choice, std::string& typed,
                         const std::function<void()>& body = nullptr);

}  // namespace vl::desktop
