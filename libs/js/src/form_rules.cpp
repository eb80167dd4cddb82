/*
 * Holds one atomic pointer to the installed form rules, null until set; the rules themselves stay
 * the caller's and must outlive their use.
 */
#include "js/form_rules.hpp"

#include <atomic>

namespace vl::js {

namespace {

std::atomic<const FormRules*> installed{nullptr};

}  // namespace

void set_form_rules(const FormRules* rules) { installed.store(rules); }

const FormRules* form_rules() { return installed.load(); }

}  // namespace vl::js
