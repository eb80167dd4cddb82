// Whole XFA runs of generated scripts against a small form with repeated
// rows: no crash, and every run ends, within its time limit and a margin,
// with an outcome under its caps.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "js/xfa/run.hpp"

namespace {

using namespace vl::js::xfa;

ScriptNode node(XfaNodeKind kind, std::string name, std::string som, std::string value = {}) {
  ScriptNode n;
  n.kind = kind;
  n.name = std::move(name);
  n.som = std::move(som);
  n.value = std::move(value);
  return n;
}

ScriptNode form() {
  ScriptNode page = node(XfaNodeKind::Subform, "page1", "form1[0].page1[0]");
  page.children.push_back(node(XfaNodeKind::Field, "total", "form1[0].page1[0].total[0]", "10"));
  page.children.back().numeric = true;
  for (std::uint64_t i = 0; i < 3; ++i) {
    const std::string som = "form1[0].page1[0].row[" + std::to_string(i) + "]";
    ScriptNode row = node(XfaNodeKind::Subform, "row", som);
    row.repeatable = true;
    row.min_occurs = 1;
    row.instance_index = i;
    row.children.push_back(node(XfaNodeKind::Field, "amount", som + ".amount[0]", std::to_string(i)));
    page.children.push_back(std::move(row));
  }
  ScriptNode root = node(XfaNodeKind::Subform, "form1", "form1[0]");
  root.children.push_back(std::move(page));
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  const auto start = std::chrono::steady_clock::now();
  const XfaOutcome outcome = run_xfa_script(script, {"calculate", "form1[0].page1[0].total[0]", "", ""}, {"T", 0, 1},
                                            form(), {100'000, 64}, std::chrono::seconds(1));
  // 1 s of time limit; sanitizers and a loaded machine get a wide margin.
  if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) std::abort();
  if (outcome.changes.size() > 10'000 || outcome.console_lines.size() > 1'000) std::abort();
  return 0;
}
