#include "xfa/document.hpp"

#include "base/utf8.hpp"
#include "xfa/packets.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::script {

base::Result<model::Template, Error> parse_template(const cos::Document& document) {
  VL_TRY(std::optional<packets::Packets> read, packets::read(document));
  if (!read) return base::err(Error(Error::NotXfa{}));
  if (base::utf8::trim(read->text).empty()) return base::err(Error::in_template("the XFA packets hold no template"));
  VL_TRY(parse::ParsedTemplate parsed, parse::parse_template(read->text));
  return std::move(parsed.form);
}

std::optional<data::DataNode> read_data(const cos::Document& document) {
  auto read = packets::read(document);
  if (!read.ok() || !*read) return std::nullopt;
  return data::parse_data((*read)->text);
}

}  // namespace vl::xfa::script
