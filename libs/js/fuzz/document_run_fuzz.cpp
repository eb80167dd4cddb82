// Whole runs of generated scripts against a small form: no crash, and every
// run ends, within its deadline and a margin, with an outcome.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "js/run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::js;
  const std::string script(reinterpret_cast<const char*>(data), size);
  auto field = FieldSnapshot::create("a", kComboBox, {"1"});
  field.items = {{"1", "One"}, {"2", "Two"}};
  const std::vector<FieldSnapshot> fields{field, FieldSnapshot::create("b.c", kCheckBox, {})};
  const DocumentSnapshot document{"fuzz.pdf", {{"Title", "T"}}, 3, 0};
  const auto start = std::chrono::steady_clock::now();
  const ScriptOutcome outcome =
      run_document_script(script, EventSpec::field("Validate", "a", "1"), document, fields, {}, default_run_limits());
  // 1 s of deadline; sanitizers and a loaded machine get a wide margin.
  if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) std::abort();
  if (outcome.changed_fields.size() > fields.size()) std::abort();
  return 0;
}
