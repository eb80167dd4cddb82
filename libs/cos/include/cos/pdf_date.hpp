// The PDF date text that saves stamp as /ModDate.
#pragma once

#include <cstdint>
#include <string>

namespace vl::cos::writer {

// "D:YYYYMMDDHHMMSSZ" for seconds since 1970-01-01 00:00:00 UTC (proleptic
// Gregorian calendar; times before 1970 work). Never fails.
std::string pdf_date(std::int64_t seconds);

}  // namespace vl::cos::writer
