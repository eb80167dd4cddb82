// The pieces of the datasets editor: escaping, element names, new nodes,
// edits of one element's text, and warnings that name fields.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xfa/data.hpp"
#include "xfa/write.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::data {

struct TextEdit {
  std::size_t start = 0;
  std::size_t end = 0;  // start <= end; an insertion when equal
  std::string replacement;
  bool operator==(const TextEdit&) const = default;
};

struct Escaped {
  std::string text;
  bool dropped = false;  // characters XML cannot hold were left out
};
Escaped escape_text(std::string_view value);
// Letters, digits, "_", "-", "." kept, anything else "_"; led by "_" unless
// it starts with a letter or "_".
std::string sanitize_name(std::string_view name);

// A tree of data to add; the root's name is empty and only its children
// are written.
struct NewNode {
  std::string name;
  std::string value;
  std::vector<NewNode> children;
  std::map<std::string, std::vector<std::size_t>, std::less<>> index;  // name -> positions in children
};
// The node the path reaches, created as needed within the budget; none
// past kMaxNewPathSteps steps, index kMaxNewIndex or the budget.
NewNode* ensure_new_path(NewNode& root, const Path& path, std::size_t& budget);
void serialize_children(const NewNode& node, std::string& out);

std::optional<std::size_t> start_tag_end(std::string_view text, const xml::Node& element);
std::optional<std::string_view> raw_tag_name(std::string_view text, const xml::Node& element);
// The element's content replaced by escaped text; content inserted before
// its end tag. An empty element written as one tag is opened up.
std::optional<TextEdit> replace_content(std::string_view text, const xml::Node& element, std::string_view escaped);
std::optional<TextEdit> insert_content(std::string_view text, const xml::Node& element, std::string_view content);

// New data content (no data element yet) for the items; and the datasets
// element around it.
std::string new_data_content(const std::vector<WriteItem>& items, WriteOutcome& outcome);
std::string wrap_datasets(std::string_view content);

// Adds the field to the first warning led by message (at most four names,
// then ", …"), or starts one while fewer than 20 warnings are listed.
void add_field_warning(WriteOutcome& outcome, std::string_view message, std::string_view field);
// Adds the warning unless it is there already.
void add_warning_once(WriteOutcome& outcome, std::string_view message);

// The edits the items make below the data element.
void apply_items(std::string_view text, const xml::Node& data, const std::vector<WriteItem>& items,
                 std::vector<TextEdit>& edits, WriteOutcome& outcome);

inline constexpr std::string_view kDataNamespace = "http://www.xfa.org/schema/xfa-data/1.0/";
inline constexpr std::string_view kXdpNamespace = "http://ns.adobe.com/xdp/";

}  // namespace vl::xfa::data
