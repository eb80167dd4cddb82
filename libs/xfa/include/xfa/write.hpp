// Writing values into the datasets packet so that other viewers show what
// was filled: the packet text is edited in place (what no edit touches
// stays byte for byte), encoded as it was read and stored as a stream of
// its own, a datasets packet created when the document has none. Changes
// the in-memory document only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "xfa/data.hpp"
#include "xfa/error.hpp"
#include "xfa/packets.hpp"

namespace vl::xfa::data {

struct WriteItem {
  std::string name;   // what warnings call it: a SOM name or a path text
  Path path;          // below the data element
  std::string value;  // unescaped
  // Create the path even for an empty value; never clear a value with one.
  bool ensure = false;
};

struct RemoveNode {
  Path path;
};
// Items applied together, or one node removed.
using WriteGroup = std::variant<std::vector<WriteItem>, RemoveNode>;

struct WriteOutcome {
  std::vector<std::string> warnings;
  // The stream now holding the packet; the caller passes it to the next
  // write of the document, which then replaces it in place.
  std::optional<cos::ObjectId> stream;
  bool changed = false;
};

// Script edits as groups: values and instances gathered into one group
// until a removal (the last of equal paths kept), each removal a group.
std::vector<WriteGroup> change_groups(const std::vector<DataChange>& changes);
base::Result<WriteOutcome, Error> write_changes(cos::Document& document, const std::vector<DataChange>& changes,
                                                std::optional<cos::ObjectId> remembered);
base::Result<WriteOutcome, Error> write_groups(cos::Document& document, const std::vector<WriteGroup>& groups,
                                               std::optional<cos::ObjectId> remembered);

// The groups applied one after the other to a packet's text (a whole XDP
// document when whole_xdp); none when no group changed it. A group that
// fails leaves the text as the group before left it.
std::optional<std::string> update_packet_text(std::string_view text, bool whole_xdp,
                                              const std::vector<WriteGroup>& groups, WriteOutcome& outcome);

enum class Update { Changed, Unchanged, Failed };
struct UpdateResult {
  Update result = Update::Unchanged;
  std::string text;  // when Changed
};
UpdateResult update_datasets(std::string_view text, bool whole_xdp, const WriteGroup& group, WriteOutcome& outcome);

}  // namespace vl::xfa::data
