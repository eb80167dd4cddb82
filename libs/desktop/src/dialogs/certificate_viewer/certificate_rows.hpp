// The label and value rows of the Certificate Viewer's Summary and
// Details tabs; labels are English, looked up as the certificate's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sign/x509.hpp"

namespace vl::desktop::certificate_rows {

struct Row {
  std::string_view label;
  std::string value;
};

std::vector<Row> summary(const sign::x509::Certificate& certificate);
std::vector<Row> details(const sign::x509::Certificate& certificate);

}  // namespace vl::desktop::certificate_rows
