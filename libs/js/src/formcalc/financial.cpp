// The annuity and loan built-ins.
#include <algorithm>
#include <cmath>

#include "formcalc/builtin_family.hpp"

namespace vl::js::formcalc::detail {

namespace {

// Evaluates the arguments from left to right, once each, and stops at the first that fails. A
// missing argument is read as null by argument_number.
Evaluated<std::vector<double>> three_numbers(Interpreter& in, const Arguments& a) {
  std::vector<double> out;
  for (std::size_t i = 0; i < 3; ++i) {
    VL_TRY(double x, in.argument_number(a, i));
    out.push_back(x);
  }
  return out;
}

// Not positive; NaN passes, as its result is NaN anyway.
bool not_positive(double x) { return x <= 0; }

BuiltinResult number(double x) { return Value::of_number(x); }

// Replays the loan month by month and returns the interest or the principal paid in the chosen
// months. With principal 1000, rate 0.01, payment 100, first month 1 and 2 months, the interest is
// 10 + 9.1 = 19.1 and the principal 90 + 90.9 = 180.9.
Evaluated<double> loan_parts(Interpreter& in, const Arguments& a, bool interest_part) {
  std::vector<double> x;
  for (std::size_t i = 0; i < 5; ++i) {
    VL_TRY(double v, in.argument_number(a, i));
    x.push_back(v);
  }
  const double principal = x[0], rate = x[1], payment = x[2];
  const double first_month = std::max(x[3], 1.0), months = std::max(x[4], 1.0);
  double last = std::min(first_month + months - 1, 10000.0);
  // A NaN month argument passes through max and min and ends here as 0, so the loop does not run
  // and both totals stay 0.
  last = std::isnan(last) ? 0 : std::trunc(std::clamp(last, 0.0, 4294967295.0));
  const double first = std::isnan(first_month) ? 1 : std::trunc(first_month);
  double balance = principal, interest_total = 0, principal_total = 0;
  // Starts at month 1 even when the first wanted month is later, because that month's balance
  // depends on all earlier payments.
  for (double m = 1; m <= last; ++m) {
    VL_CHECK(in.charge_steps(1));
    const double interest = balance * rate;
    // The last payment is cut to what is still owed: with balance 50, interest 0.5 and payment 100
    // the part is 50 and the loop ends. A payment below the interest makes the part negative, and
    // the balance grows.
    const double part = std::min(payment - interest, balance);
    if (m >= first) {
      interest_total += interest;
      principal_total += part;
    }
    balance -= part;
    if (balance <= 0) break;
  }
  return interest_part ? interest_total : principal_total;
}

}  // namespace

// The general formula divides by the rate, so a zero rate has its own branch. Payment 100, rate
// 0.1 and 2 periods give 100 * 0.21 / 0.1 = 210.
BuiltinResult builtin_fv(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  const double payment = x[0], rate = x[1], periods = x[2];
  if (rate == 0) return number(payment * periods);
  return number(payment * (std::pow(1 + rate, periods) - 1) / rate);
}

BuiltinResult builtin_pv(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  const double payment = x[0], rate = x[1], periods = x[2];
  if (rate == 0) return number(payment * periods);
  return number(payment * (1 - std::pow(1 + rate, -periods)) / rate);
}

BuiltinResult builtin_pmt(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  const double principal = x[0], rate = x[1], periods = x[2];
  // Checked before the zero-rate branch, which divides by the periods.
  if (not_positive(periods)) return base::err(std::string("Pmt needs a positive number of periods"));
  if (rate == 0) return number(principal / periods);
  return number(principal * rate / (1 - std::pow(1 + rate, -periods)));
}

// Solves the builtin_fv formula for the periods: payment 100, rate 0.1 and target 210 give
// log(1.21) / log(1.1) = 2.
BuiltinResult builtin_term(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  if (not_positive(x[0]) || not_positive(x[1]) || not_positive(x[2])) {
    return base::err(std::string("Term needs positive arguments"));
  }
  return number(std::log(x[2] * x[1] / x[0] + 1) / std::log(1 + x[1]));
}

BuiltinResult builtin_cterm(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  if (not_positive(x[0]) || not_positive(x[1]) || not_positive(x[2])) {
    return base::err(std::string("CTerm needs positive arguments"));
  }
  return number(std::log(x[1] / x[2]) / std::log(1 + x[0]));
}

// Growth from x[1] to x[0] over x[2] periods: 121, 100 and 2 give the square root of 1.21 less 1,
// which is 0.1.
BuiltinResult builtin_rate(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  if (not_positive(x[0]) || not_positive(x[1]) || not_positive(x[2])) {
    return base::err(std::string("Rate needs positive arguments"));
  }
  return number(std::pow(x[0] / x[1], 1 / x[2]) - 1);
}

BuiltinResult builtin_npv(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double rate, in.argument_number(a, 0));
  VL_TRY(std::vector<Value> values, in.flatten_arguments(a, 1, false));
  double total = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first value is already discounted by one period: rate 0.1 with 110 and 121 gives 100 +
    // 100 = 200. Nulls were dropped while flattening, so the values after them move up a period.
    total += value_to_number(in, values[i]) / std::pow(1 + rate, static_cast<double>(i + 1));
  }
  return number(total);
}

BuiltinResult builtin_ipmt(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double total, loan_parts(in, a, true));
  return number(total);
}

BuiltinResult builtin_ppmt(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double total, loan_parts(in, a, false));
  return number(total);
}

BuiltinResult builtin_apr(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(auto x, three_numbers(in, a));
  const double principal = x[0], payment = x[1], periods = x[2];
  if (not_positive(principal) || not_positive(payment) || not_positive(periods)) {
    return base::err(std::string("Apr needs positive arguments"));
  }
  double low = 0, high = 1;
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    const double at_mid = mid == 0 ? principal / periods : principal * mid / (1 - std::pow(1 + mid, -periods));
    if (payment < at_mid) {
      high = mid;
    } else {
      low = mid;
    }
  }
  return number((low + high) / 2 * 12);
}

}  // namespace vl::js::formcalc::detail
