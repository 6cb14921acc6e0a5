/*
 * Rounds from the exact decimal digits, built once on first need, when the fast product test
 * cannot.
 */
#include "flib/runtime/base/rounder.h"

namespace zolm::detail {

std::int32_t Rounder::slow_round(std::int32_t p, char* out, std::int32_t cap) {
    return detail::round_at(decimal(), p, out, cap);
}

ExactDecimal& Rounder::decimal() {
    if (!have_) {
        decimal_digits(ax_, dec_);
        have_ = true;
    }
    return dec_;
}

}  // namespace zolm::detail
