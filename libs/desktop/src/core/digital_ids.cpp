#include "desktop/digital_ids.hpp"

namespace vl::desktop {

bool is_system_store_id(std::string_view path) { return path.starts_with("keychain:") || path.starts_with("windows:"); }

}  // namespace vl::desktop
