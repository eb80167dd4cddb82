/*
 * Turns the table of tool rows into catalogue entries and checks a call's arguments against a
 * tool's schema. Lookups by name go through a process-wide set of slots, where an entry is built
 * the first time it is asked for and then stays put, so returned pointers and spans remain usable.
 * Listing the shared entries or searching by command builds every slot, while the by-value
 * catalogue bypasses the slots and builds fresh records. The argument check works from the schema
 * alone and stops at the first problem: unknown names, then oversized lists, then missing
 * arguments.
 */
#include "automation/tools/catalogue.hpp"

#include <unicode/uchar.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "tools/tool_table.hpp"

namespace vl::automation::tools {
namespace {

using Json = nlohmann::json;

// Characters a refusal cannot show as they are: controls, formats,
// separators other than the space, unassigned and private code points, and
// marks that would join the quote before them.
bool shown_escaped(char32_t c) {
  // Must come before the switch: the plain space is itself a U_SPACE_SEPARATOR and would be
  // escaped there, as the no-break space U+00A0 is.
  if (c == U' ') return false;
  const auto cp = static_cast<UChar32>(c);
  switch (u_charType(cp)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    // Catches combining marks such as U+0301, which have a visible category but would attach to
    // the preceding character.
    default: return u_hasBinaryProperty(cp, UCHAR_GRAPHEME_EXTEND) != 0;
  }
}

// One slot per row, filled on first use: a call builds its own tool's
// record and schema only, not the whole catalogue's.
struct EntrySlots {
  // Sized once and never resized, because built_entry hands out references into it.
  std::vector<Entry> entries = std::vector<Entry>(tool_rows().size());
  // A once_flag can be neither copied nor moved, so the flags sit in a fixed array, one for each
  // index of entries.
  std::unique_ptr<std::once_flag[]> built = std::make_unique<std::once_flag[]>(tool_rows().size());
};

EntrySlots& entry_slots() {
  // Built on the first call, which C++ makes thread-safe, so tool_rows() isn't needed before then.
  static EntrySlots slots;
  return slots;
}

const Entry& built_entry(std::size_t index) {
  EntrySlots& slots = entry_slots();
  // Threads asking for the same index wait for one build; different indexes touch different
  // elements and don't block each other. If record() throws, the flag stays unset and the next
  // call tries again. The index must be below the row count.
  std::call_once(slots.built[index], [&] {
    const ToolRow& row = tool_rows()[index];
    slots.entries[index] = Entry{row.record(), row.run};
  });
  return slots.entries[index];
}

}  // namespace

std::span<const Entry> shared_entries() {
  // Each slot is filled before the span is handed out, so a reader never meets an unbuilt entry.
  for (std::size_t i = 0; i < tool_rows().size(); ++i) built_entry(i);
  return entry_slots().entries;
}

const Entry* shared_entry(std::string_view name) {
  const std::span<const ToolRow> rows = tool_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Compares the row's own name, so rows that don't match are never built. The row name
    // therefore has to equal the name in its record.
    if (rows[i].name == name) return &built_entry(i);
  }
  return nullptr;
}

std::vector<Tool> catalogue() {
  std::vector<Tool> out;
  out.reserve(tool_rows().size());
  for (const ToolRow& row : tool_rows()) out.push_back(row.record());
  return out;
}

const Tool* find(std::string_view name) {
  const Entry* entry = shared_entry(name);
  return entry ? &entry->tool : nullptr;
}

std::optional<std::string_view> tool_for_command(std::string_view command_id) {
  // Several tools can share a command id; the first in table order wins, so reordering rows can
  // change the answer.
  for (const Entry& entry : shared_entries()) {
    if (entry.tool.command == command_id) return entry.tool.name;
  }
  return std::nullopt;
}

base::Status<ToolError> check_arguments(const Tool& tool, const Json& args) {
  if (!args.is_object()) return base::err(ToolError::invalid_argument("arguments must be a JSON object"));
  const auto properties = tool.input_schema.find("properties");
  const bool declared = properties != tool.input_schema.end() && properties->is_object();
  // Objects keep their keys in byte order, so walking them gives that order.
  for (const auto& [name, value] : args.items()) {
    // A name is refused even when its value is null. Without declared properties, any argument is
    // refused.
    if (declared && properties->contains(name)) continue;
    std::string expected;
    if (declared) {
      for (const auto& [known, schema] : properties->items()) {
        if (!expected.empty()) expected += ", ";
        expected += known;
      }
    }
    return base::err(ToolError::invalid_argument(std::string(tool.name) + ": unknown argument " +
                                                 base::utf8::quoted(name, shown_escaped) + " (expected: " + expected +
                                                 ")"));
  }
  // An array past its schema's maxItems, or an object past its
  // maxProperties, is refused before any work.
  for (const auto& [name, value] : args.items()) {
    if (!declared || !(value.is_array() || value.is_object())) continue;
    // The const operator[] needs an existing key; the loop above has already refused names that
    // aren't declared.
    const Json& schema = (*properties)[name];
    const auto most = schema.find(value.is_array() ? "maxItems" : "maxProperties");
    // The cap itself is allowed: with maxItems 2, two entries pass and three don't. The cap is
    // used only if the JSON value holds it as an unsigned number. Lists nested inside an argument
    // aren't measured.
    if (most == schema.end() || !most->is_number_unsigned() || value.size() <= most->get<std::size_t>()) continue;
    return base::err(ToolError::invalid_argument(std::string(tool.name) + ": " + name + " holds " +
                                                 std::to_string(value.size()) + " entries, more than the " +
                                                 std::to_string(most->get<std::size_t>()) + " allowed"));
  }
  const auto required = tool.input_schema.find("required");
  if (required == tool.input_schema.end() || !required->is_array()) return base::ok_status<ToolError>();
  for (const Json& name : *required) {
    if (!name.is_string()) continue;
    const auto it = args.find(name.get_ref<const std::string&>());
    // Null counts as missing for a required argument, while an optional one may be null.
    if (it == args.end() || it->is_null()) {
      return base::err(
          ToolError::invalid_argument(std::string(tool.name) + ": missing argument " + name.get<std::string>()));
    }
  }
  return base::ok_status<ToolError>();
}

}  // namespace vl::automation::tools
