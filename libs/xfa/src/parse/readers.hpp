// The template parser's readers, shared by its files. Each takes the
// element it reads (null when the template has none) and fills one record
// of the form model; none fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xfa/model.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::parse {

using Warnings = std::vector<std::string>;

// Attribute readings: decimal whole numbers (trimmed, a leading "+"), a
// flag ("1" or "true" exactly), a measurement, an exact value.
std::optional<std::uint64_t> unsigned_number(const std::string* text);
std::optional<std::int64_t> signed_number(const std::string* text);
bool flag(const std::string* text);
std::optional<double> measure_attribute(const xml::Node& element, std::string_view name);
// A plain decimal number (an angle, say), no unit.
std::optional<double> number_attribute(const xml::Node& element, std::string_view name);
bool attribute_is(const xml::Node& element, std::string_view name, std::string_view value);

// Style records.
model::Font parse_font(const xml::Node* element);
model::Para parse_para(const xml::Node* element);
std::optional<model::Border> parse_border(const xml::Node* element);
model::Edge parse_edge(const xml::Node* element);
std::optional<model::Color> parse_fill(const xml::Node* element);
layout::Insets parse_insets(const xml::Node* element);
std::optional<model::Color> parse_color_element(const xml::Node* element);

// Fields and values.
model::Field parse_field(const xml::Node& element, Warnings& warnings);
std::optional<model::Caption> parse_caption(const xml::Node* element, Warnings& warnings);
model::Value parse_value(const xml::Node* element, Warnings& warnings);
// The trimmed text of the first "toolTip" of the first "assist".
std::optional<std::string> tool_tip(const xml::Node& element);

// The common part of every node, scripts and events.
model::NodeBase parse_node_base(const xml::Node& element);
model::Script parse_script(const xml::Node& script, std::string activity);
std::vector<model::Script> parse_events(const xml::Node& element);

}  // namespace vl::xfa::parse
