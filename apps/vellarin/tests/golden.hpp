// Window pictures compared with the goldens kept in tests/gui/golden: a
// picture matches when at most 0.2 % of its pixels differ from the golden
// by more than 3 in red, green or blue. With UPDATE_GOLDENS=1 the picture
// becomes the golden instead. A picture that does not match is kept, with
// an image of where it differs, in the build's golden-diffs folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "gui_support.hpp"

namespace vl::gui_test {

inline constexpr int kGoldenTolerance = 3;
inline constexpr double kGoldenShare = 0.002;

// Pixels of a that differ from b by more than the tolerance in a colour;
// every pixel when the sizes differ.
std::uint64_t pixels_off(const Picture& a, const Picture& b, int tolerance);

bool write_png(const std::filesystem::path& path, const Picture& picture);

// Whether the first pages of two files, drawn by mutool at 72 dpi, match
// within the window pictures' tolerance (drawn into `scratch`).
void expect_same_render(const std::filesystem::path& a, const std::filesystem::path& b,
                        const std::filesystem::path& scratch);

// Empty when the picture matches the golden of that name (name.png),
// else what differs and where the kept pictures are.
std::string golden_mismatch(const Picture& picture, const std::string& name);

// The open dialog, from its heading to its last button, with the pointer
// off it, against the golden of that name.
void expect_dialog_golden(Client& client, const std::string& heading, const std::string& last_button,
                          const std::string& name);

// A region of the window in the light and then the dark look, each against
// the golden of the name with "_light" or "_dark" after it; the page is
// waited for when a document is open.
void expect_goldens_in_both_looks(Client& client, const Json& region, const std::string& name, bool document);

}  // namespace vl::gui_test
