// Error-bar charts: the mean and standard error of each display variable,
// or of each variable within each group of a group variable (ERRST), and
// the chart drawn from them (ERRPT).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zolm {

struct ERRST {
    std::array<float, 64> Emean{};
    std::array<float, 64> Ese{};
    std::int32_t Nbar = 0;
    std::int32_t Ngrp = 0;  // 0 without grouping
};
ERRST& errst();

// Mean and standard error of the mean of the valid values (0 and 0 for
// none; standard error 0 for one value).
std::array<float, 2> mean_and_error(std::span<const float> values);

// The value range of the chart before scaling: the means widened by a
// tenth of their spread and by the largest standard error at both ends.
std::array<float, 2> error_range(const ERRST& e, int cells);

// Draws the chart from ERRST; groups: the ascending group values, ngroups
// 0 without grouping.
void ERRPT(std::span<const float> groups, std::int32_t ngroups);

}  // namespace zolm
