/*
 * Lists the names of expected requests whose type has no answerer registered, empty when all have.
 */
#include "desktop/core/requests.hpp"

namespace vl::desktop {

std::vector<std::string> Requests::unanswered() const {
  std::vector<std::string> names;
  for (const auto& [type, name] : expected_) {
    if (!answerers_.contains(type)) names.push_back(name);
  }
  return names;
}

}  // namespace vl::desktop
