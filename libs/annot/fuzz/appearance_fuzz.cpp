// Appearance building from arbitrary annotation dictionaries: no crash, and
// every appearance is a form over finite numbers whose content reads back
// without a dropped byte, as standard operators only (a number written as
// "inf" or "nan" would read as an operator of that name).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "annot/appearance.hpp"
#include "content/content.hpp"
#include "content/operators.hpp"
#include "cos/names.hpp"
#include "cos/parser.hpp"

namespace vl::annot {

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void check_form(const cos::Stream& form) {
  const cos::Object::Array* box = form.dict.get_array(cos::names::kBBox);
  check(box != nullptr && box->size() == 4);
  for (const cos::Object& v : *box) check(v.as_f64() && std::isfinite(*v.as_f64()));
  auto decoded = form.decoded_content();
  check(decoded.ok());
  const content::Content parsed = content::parse(decoded.value());
  check(parsed.dropped == 0);
  for (const content::Operation& op : parsed.operations) {
    check(std::find(content::op::kStandardOperators.begin(), content::op::kStandardOperators.end(), op.op) !=
          content::op::kStandardOperators.end());
    for (const cos::Object& operand : op.operands) {
      if (const std::optional<double> v = operand.as_f64()) check(std::isfinite(*v));
    }
  }
}

}  // namespace

}  // namespace vl::annot

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl;
  std::string text = "1 0 obj\n";
  text.append(reinterpret_cast<const char*>(data), size);
  text += "\nendobj\n";
  auto parsed = cos::parser::parse_indirect_object_copied(base::as_bytes(text), 0, [](cos::ObjectId) {
    return std::optional<std::int64_t>();
  });
  if (!parsed.ok()) return 0;
  const cos::Dictionary* dict = parsed.value().object.as_dict();
  if (dict == nullptr) return 0;
  const annot::appearance::DefaultAppearance da = annot::appearance::parse_default_appearance(*dict);
  annot::check(da.size > 0 && da.size <= 400);
  if (const std::optional<cos::Stream> form = annot::appearance::build_appearance(*dict)) annot::check_form(*form);
  return 0;
}
