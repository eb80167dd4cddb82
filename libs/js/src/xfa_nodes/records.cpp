/*
 * Names node kinds and builds the outcomes of failed runs, stopped_outcome adding to error_outcome
 * whether the job was abandoned.
 */
#include "js/xfa/records.hpp"

namespace vl::js::xfa {

const char* kind_name(XfaNodeKind kind) {
  switch (kind) {
    case XfaNodeKind::Form: return "form";
    case XfaNodeKind::Subform: return "subform";
    case XfaNodeKind::Field: return "field";
    case XfaNodeKind::ExclGroup: return "exclGroup";
    case XfaNodeKind::Draw: return "draw";
    case XfaNodeKind::Area: return "area";
  }
  // A kind that no case names reads as a subform, the kind build_node_table also gives a node
  // without one.
  return "subform";
}

XfaOutcome error_outcome(std::string text) {
  XfaOutcome outcome;
  outcome.error = std::move(text);
  return outcome;
}

XfaOutcome stopped_outcome(std::string error, bool abandoned) {
  XfaOutcome outcome = error_outcome(std::move(error));
  outcome.abandoned = abandoned;
  return outcome;
}

}  // namespace vl::js::xfa
