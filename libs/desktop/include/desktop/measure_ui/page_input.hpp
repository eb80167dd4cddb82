// The canvas's page pass handing one page to the measuring tool: the
// pointer and keys of the frame taken from the toolkit, the interaction
// run on the view's measuring state, and its drawing.
#pragma once

#include <imgui.h>

#include <optional>
#include <string_view>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/measure_ui/measure_state.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"

namespace vl::desktop::measure_ui {

// hover: the pointer, when it is over this page; clicked: a primary click
// on the pages this frame. Whether measuring took the page's pointer.
bool page_input(ImDrawList& list, DocView& view, const engine::Document& document, const canvas::PageDraw& draw,
                const Widgets::Sense& sense, std::optional<std::array<float, 2>> hover, bool clicked, MeasureTool tool,
                std::string_view author);

}  // namespace vl::desktop::measure_ui
