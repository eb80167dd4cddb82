/*
 * Answers the interpreter's questions about form nodes from the rows of an XFA context and hands
 * its changes to that context. Reads of a node's fields share one lookup, which puts an empty row
 * in place of an unknown handle, so they need no error path. The SOM and descendant searches also
 * report how many rows they visited, which the interpreter turns into steps. Requests such as
 * messages or printing are recorded as changes in the context rather than carried out here. The
 * context is held by reference and must outlive this object.
 */
#include "formcalc/form_node_context.hpp"

#include <algorithm>
#include <limits>

#include "js/xfa/instances.hpp"
#include "js/xfa/som.hpp"

namespace vl::js::formcalc {

namespace {

// Caps the count at the largest signed value; a plain cast could turn a huge unsigned count into a
// negative one.
std::int64_t signed_count(std::uint64_t n) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int64_t>::max()));
}

// The empty row is static, so the returned reference stays valid after the call. An unknown handle
// thus reads as a default XfaNode instead of dereferencing null.
const xfa::XfaNode& row_or_empty(const xfa::XfaContext& context, NodeHandle h) {
  static const xfa::XfaNode kNone;
  const xfa::XfaNode* row = context.node(h);
  return row ? *row : kNone;
}

}  // namespace

bool FormNodeContext::is_removed(NodeHandle h) const { return row_or_empty(context_, h).removed; }
std::string FormNodeContext::name(NodeHandle h) const { return row_or_empty(context_, h).name; }
std::string FormNodeContext::som_expression(NodeHandle h) const { return row_or_empty(context_, h).som; }
std::string FormNodeContext::value_text(NodeHandle h) const { return row_or_empty(context_, h).value; }
bool FormNodeContext::is_numeric(NodeHandle h) const { return row_or_empty(context_, h).numeric; }
std::string FormNodeContext::presence(NodeHandle h) const { return row_or_empty(context_, h).presence; }
std::string FormNodeContext::access(NodeHandle h) const { return row_or_empty(context_, h).access; }

NodeKind FormNodeContext::kind(NodeHandle h) const { return row_or_empty(context_, h).kind; }

std::optional<NodeHandle> FormNodeContext::parent(NodeHandle h) const { return row_or_empty(context_, h).parent; }
std::vector<NodeHandle> FormNodeContext::children(NodeHandle h) const { return row_or_empty(context_, h).children; }

std::int64_t FormNodeContext::instance_index(NodeHandle h) const {
  return signed_count(row_or_empty(context_, h).instance_index);
}

std::int64_t FormNodeContext::min_occurrences(NodeHandle h) const {
  return signed_count(row_or_empty(context_, h).min_occurs);
}

std::optional<std::int64_t> FormNodeContext::max_occurrences(NodeHandle h) const {
  const auto max = row_or_empty(context_, h).max_occurs;
  // A missing maximum is passed on as missing, which keeps it distinct from a maximum of 0.
  if (!max) return std::nullopt;
  return signed_count(*max);
}

std::int64_t FormNodeContext::current_page() const { return signed_count(context_.document.current_page); }
std::int64_t FormNodeContext::page_count() const { return signed_count(context_.document.page_count); }

// The context's row counter keeps running across searches, so the cost of this one is the
// difference: from 500 to 620 is 120 rows. The counter must be read again after the search has
// finished.
NodeMatches FormNodeContext::resolve_som(std::string_view som, NodeHandle from) const {
  const std::uint64_t before = context_.rows_visited();
  std::vector<NodeHandle> nodes = xfa::resolve_som(context_, from, som);
  return {std::move(nodes), context_.rows_visited() - before};
}

NodeMatches FormNodeContext::find_descendants(NodeHandle h, std::string_view name) const {
  const std::uint64_t before = context_.rows_visited();
  std::vector<NodeHandle> nodes = xfa::find_descendants(context_, h, name, 0);
  return {std::move(nodes), context_.rows_visited() - before};
}

std::vector<NodeHandle> FormNodeContext::instances(NodeHandle parent, std::string_view name) const {
  return xfa::instances(context_, parent, name);
}

std::optional<NodeHandle> FormNodeContext::find_child(NodeHandle h, std::string_view name) const {
  return xfa::find_child(context_, h, name);
}

// Copies the text into a string of its own, so the caller's view has to last just for the call.
// The result is the context's own answer.
bool FormNodeContext::set_value(NodeHandle h, std::string_view text) {
  return context_.set_value(h, std::string(text));
}

void FormNodeContext::set_presence(NodeHandle h, std::string_view presence) {
  context_.set_presence(h, std::string(presence));
}

void FormNodeContext::set_access(NodeHandle h, std::string_view access) { context_.set_access(h, std::string(access)); }

// Each request fills the slot of the change that suits it: SetFocus puts its text in the first
// slot after the kind, Message and OpenUrl in the second, and ResetData passes the whole list in
// the last.
void FormNodeContext::record_request(Request request, std::vector<std::string> texts) {
  using xfa::ChangeKind;
  // Moves the first text out of the list, so it can be used once per request. An empty list gives
  // an empty text instead of reading a front element that does not exist.
  auto first = [&texts] { return texts.empty() ? std::string() : std::move(texts.front()); };
  switch (request) {
    case Request::Message: context_.record_change({ChangeKind::Message, {}, first(), {}}); return;
    case Request::ResetData: context_.record_change({ChangeKind::ResetData, {}, {}, std::move(texts)}); return;
    case Request::Print: context_.record_change({ChangeKind::Print, {}, {}, {}}); return;
    case Request::OpenUrl: context_.record_change({ChangeKind::OpenUrl, {}, first(), {}}); return;
    case Request::SetFocus: context_.record_change({ChangeKind::SetFocus, first(), {}, {}}); return;
    case Request::Beep: context_.record_change({ChangeKind::Beep, {}, {}, {}}); return;
    case Request::Recalculate: context_.record_change({ChangeKind::Recalculate, {}, {}, {}}); return;
    case Request::Relayout: context_.record_change({ChangeKind::Relayout, {}, {}, {}}); return;
  }
}

// The parameters come as name, then parent, while the xfa function takes the parent first; the two
// calls below swap them in the same way.
std::optional<NodeHandle> FormNodeContext::add_instance(std::string_view name, NodeHandle parent) {
  return xfa::add_instance(context_, parent, name);
}

void FormNodeContext::remove_instance(std::string_view name, NodeHandle parent, std::uint64_t position) {
  xfa::remove_instance(context_, parent, name, position);
}

void FormNodeContext::set_instances(std::string_view name, NodeHandle parent, std::uint64_t count) {
  xfa::set_instances(context_, parent, name, count);
}

}  // namespace vl::js::formcalc
