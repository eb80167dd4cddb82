// Appearance building from arbitrary annotation dictionaries: no crash, and
// every appearance is a form over finite numbers whose content reads back
// without a dropped byte, as standard operators only (a number written as
// "inf" or "nan" would read as an operator of that name).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "annot/appearance.hpp"
#include "content/content.hpp"
#include "content/operators.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "fuzz/checks.hpp"

namespace vl::annot {

namespace {

using vl::fuzz::check;

void check_form(const cos::Stream& form) {
  const cos::Object::Array* box = form.dict.get_array(cos::names::kBBox);
  check(box != nullptr && box->size() == 4);
  for (const cos::Object& v : *box) check(v.as_f64() && std::isfinite(*v.as_f64()));
  auto decoded = form.decoded_content();
  check(decoded.ok());
  const content::Content parsed = content::parse(decoded.value());
  check(parsed.dropped == 0);
  for (const content::OperationView op : parsed.operations) {
    check(std::find(content::op::kStandardOperators.begin(), content::op::kStandardOperators.end(), op.keyword()) !=
          content::op::kStandardOperators.end());
    for (const content::OperandView operand : op.operands()) {
      if (const std::optional<double> v = operand.number()) check(std::isfinite(*v));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cos::ObjectParser parser(base::ByteSpan(data, size));
  auto parsed = parser.parse_object();
  if (!parsed.ok()) return 0;
  const cos::Dictionary* dict = parsed.value().as_dict();
  if (dict == nullptr) return 0;
  const appearance::DefaultAppearance da = appearance::parse_default_appearance(*dict);
  check(da.size > 0 && da.size <= 400);
  if (const std::optional<cos::Stream> form = appearance::build_appearance(*dict)) check_form(*form);
  return 0;
}

}  // namespace vl::annot
