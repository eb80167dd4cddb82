// The FormCalc view of an XFA run's node context: every lookup, instance
// change and request goes to the XFA context's own operations, so FormCalc
// and JavaScript runs see and change the form alike.
#pragma once

#include "js/formcalc/node_context.hpp"
#include "js/xfa/context.hpp"

namespace vl::js::formcalc {

class FormNodeContext final : public NodeContext {
 public:
  explicit FormNodeContext(xfa::XfaContext& context) : context_(context) {}

  std::size_t node_count() const override { return context_.nodes.size(); }
  bool is_removed(NodeHandle h) const override;
  NodeHandle script_node() const override { return context_.script_node; }

  std::string name(NodeHandle h) const override;
  std::string som_expression(NodeHandle h) const override;
  std::string value_text(NodeHandle h) const override;
  bool is_numeric(NodeHandle h) const override;
  std::string presence(NodeHandle h) const override;
  std::string access(NodeHandle h) const override;
  NodeKind kind(NodeHandle h) const override;
  std::optional<NodeHandle> parent(NodeHandle h) const override;
  std::vector<NodeHandle> children(NodeHandle h) const override;
  std::int64_t instance_index(NodeHandle h) const override;
  std::int64_t min_occurrences(NodeHandle h) const override;
  std::optional<std::int64_t> max_occurrences(NodeHandle h) const override;

  std::string document_title() const override { return context_.document.title; }
  std::int64_t current_page() const override;
  std::int64_t page_count() const override;

  NodeMatches resolve_som(std::string_view som, NodeHandle from) const override;
  NodeMatches find_descendants(NodeHandle h, std::string_view name) const override;
  std::vector<NodeHandle> instances(NodeHandle parent, std::string_view name) const override;
  std::optional<NodeHandle> find_child(NodeHandle h, std::string_view name) const override;

  bool set_value(NodeHandle h, std::string_view text) override;
  void set_presence(NodeHandle h, std::string_view presence) override;
  void set_access(NodeHandle h, std::string_view access) override;
  void record_request(Request request, std::vector<std::string> texts) override;

  std::optional<NodeHandle> add_instance(std::string_view name, NodeHandle parent) override;
  void remove_instance(std::string_view name, NodeHandle parent, std::uint64_t position) override;
  void set_instances(std::string_view name, NodeHandle parent, std::uint64_t count) override;

 private:
  // Lookups count the rows they visit in the context; reads stay logically
  // const for the interpreter.
  xfa::XfaContext& context_;
};

}  // namespace vl::js::formcalc
