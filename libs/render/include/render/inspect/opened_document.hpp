// What opening a document yields: the page table and everything the side
// panels and the command-line info show. A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cos/object_id.hpp"
#include "render/inspect/annotation_info.hpp"
#include "render/inspect/attachment_info.hpp"
#include "render/inspect/destination.hpp"
#include "render/inspect/field_info.hpp"
#include "render/inspect/font_info.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::render::inspect {

struct OpenedDocument {
  std::string pdf_version;  // "1.7", "2.0", ...
  std::vector<PageGeometry> pages;
  std::vector<OutlineItem> outline;
  bool outline_truncated = false;
  std::vector<AnnotationInfo> annotations;
  std::vector<LinkInfo> links;
  std::vector<FieldInfo> fields;
  std::vector<LayerInfo> layers;
  std::vector<std::vector<cos::ObjectId>> layer_radio_groups;
  std::vector<FontInfo> fonts;
  std::vector<AttachmentInfo> attachments;
  std::vector<std::string> warnings;
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> subject;
  std::optional<std::string> keywords;
  std::optional<std::string> creator;
  std::optional<std::string> producer;
  std::uint64_t file_size = 0;
  bool encrypted = false;
  bool tagged = false;
  bool has_javascript = false;
  // Absent without XFA; otherwise whether the XFA form needs layout.
  std::optional<bool> xfa;
};

}  // namespace vl::render::inspect
