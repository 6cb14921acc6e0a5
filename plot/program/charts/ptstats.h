// Order statistics of the box, quantile and probability charts: the box
// statistics of one variable, mid-ranks and expected normal values.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zolm {

// The statistics of one box.
struct BoxStat {
    float median = 0, lower = 0, upper = 0, mean = 0, min = 0, max = 0;
    std::int32_t n = 0;  // valid values; 0 leaves the box empty
};

// The box statistics record: one box per entry of Xvars.
struct BOXST {
    std::array<BoxStat, 4> box{};
    std::int32_t nbox = 0;
};
BOXST& boxst();

// The statistics of the valid values: median x((n + 1) div 2), quartiles
// x(INT((n + 1) / 4)) (at least 1) and x(INT(3 (n + 1) / 4)), mean, ends.
BoxStat box_stat(std::vector<float> values);

// The whisker ends of a box: 1.5 times the quartile spread from the
// median, kept within the data (lower end first).
std::array<float, 2> whisker_ends(const BoxStat& b);
// Whether a value lies beyond the whiskers (an outlier, marked alone).
bool outlier(const BoxStat& b, float v);
// Whether the mean line is drawn: lower quartile < mean <= upper quartile.
bool mean_in_box(const BoxStat& b);

// Replaces the n ascending values of x by their ranks, tied values sharing
// the mean of their ranks.
void RANK(std::span<float> x, std::int32_t n);

// The expected normal value of rank r among n: the normal quantile of
// (r - 1/3) / (n + 1/3), 4.75 from a proportion of 0.999999 on.
float normal_score(float r, std::int32_t n);

// The sorted valid values of case-record position pos.
std::vector<float> sorted_valid(std::int32_t pos);

}  // namespace zolm
