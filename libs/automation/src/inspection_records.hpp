// The document inspection as JSON records: pages, outline, annotations,
// fields, links, layers, attachments and fonts. Pages are counted from 1,
// rectangles are [left, top, right, bottom] in points from the top-left
// corner of the displayed page, absent values are null; single-precision
// numbers are written widened, non-finite ones as null.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/session.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::automation {

// A page-space rectangle on the displayed page, each value rounded to
// hundredths; unconverted when the page does not exist.
nlohmann::json tool_rect(const render::inspect::OpenedDocument& view, std::size_t page, const render::Rect& rect);

nlohmann::json page_record(std::size_t index, const render::inspect::PageGeometry& page);
nlohmann::json outline_list(const std::vector<render::inspect::OutlineItem>& items);
nlohmann::json annotation_record(const render::inspect::OpenedDocument& view,
                                 const render::inspect::AnnotationInfo& annotation);
nlohmann::json field_record(const render::inspect::FieldInfo& field);
nlohmann::json link_record(const render::inspect::OpenedDocument& view, const render::inspect::LinkInfo& link);
nlohmann::json layer_record(const render::inspect::LayerInfo& layer);
nlohmann::json attachment_record(const render::inspect::AttachmentInfo& attachment);
nlohmann::json font_record(const render::inspect::FontInfo& font);
// null, "static" or "dynamic".
nlohmann::json xfa_kind(const render::inspect::OpenedDocument& view);
// fields, pages and warnings of the layout a dynamic XFA form got on
// opening; null without one.
nlohmann::json xfa_layout_json(const std::optional<engine::Document::XfaLayoutReport>& report);

}  // namespace vl::automation
