#include "pdf/docmdp.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "pdf/sig_names.hpp"

namespace vl::sign::pdf::detail {

std::optional<int> docmdp_permission(const cos::Document& document, const cos::Dictionary& signature) {
  const auto references = cos::resolve(document, signature, sig::kReference);
  const cos::Object::Array* list = references->as_array();
  if (!list) return std::nullopt;
  for (const cos::Object& element : *list) {
    const auto reference = cos::resolve(document, element);
    const cos::Dictionary* d = reference->as_dict();
    if (!d) continue;
    const auto method = cos::resolve(document, *d, sig::kTransformMethod);
    if (!method->is_name(sig::kDocMdp)) continue;
    const auto params = cos::resolve(document, *d, sig::kTransformParams);
    std::int64_t p = 2;
    if (const cos::Dictionary* pd = params->as_dict())
      if (const auto v = cos::resolve(document, *pd, cos::names::kP)->as_i64()) p = *v;
    return static_cast<int>(std::clamp<std::int64_t>(p, 1, 3));
  }
  return std::nullopt;
}

std::optional<int> certification_level(const cos::Document& document) {
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return std::nullopt;
  const auto catalog = document.object(root->number);
  const cos::Dictionary* c = catalog->as_dict();
  if (!c) return std::nullopt;
  const auto perms = cos::resolve(document, *c, cos::names::kPerms);
  if (!perms->as_dict()) return std::nullopt;
  const auto signature = cos::resolve(document, *perms->as_dict(), sig::kDocMdp);
  if (!signature->as_dict()) return std::nullopt;
  return docmdp_permission(document, *signature->as_dict());
}

}  // namespace vl::sign::pdf::detail
