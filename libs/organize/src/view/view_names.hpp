// The PDF names of the initial-view record's members, in declaration order.
#pragma once

#include <array>
#include <string_view>

#include "cos/names.hpp"
#include "organize/view.hpp"

namespace vl::organize::view::detail {

namespace names = cos::names;

inline constexpr std::array<std::string_view, 5> kPageModeNames{
    {names::kUseNone, names::kUseOutlines, names::kUseThumbs, names::kUseAttachments, names::kUseOC}};
// Default has no name: index 0 is never written.
inline constexpr std::array<std::string_view, 7> kPageLayoutNames{
    {std::string_view(), names::kSinglePage, names::kOneColumn, names::kTwoPageLeft, names::kTwoColumnLeft,
     names::kTwoPageRight, names::kTwoColumnRight}};

// The boolean viewer preferences, in the order they are written.
struct Flag {
  std::string_view key;
  bool InitialView::*member;
};
inline constexpr std::array<Flag, 6> kFlags{{
    {names::kFitWindow, &InitialView::fit_window},
    {names::kCenterWindow, &InitialView::center_window},
    {names::kDisplayDocTitle, &InitialView::display_title},
    {names::kHideMenubar, &InitialView::hide_menubar},
    {names::kHideToolbar, &InitialView::hide_toolbar},
    {names::kHideWindowUI, &InitialView::hide_window_ui},
}};

}  // namespace vl::organize::view::detail
