// MANTEL: K two-by-two tables combined: the Mantel-Haenszel common odds
// ratio and chi-square, the weighted log odds ratio estimate with limits,
// and a test of homogeneity, printed on a unit.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// The results, as MANTEL prints them.
struct MantelResult {
    float risk = 0, chi = 0, prob = 0;      // Mantel-Haenszel
    float wrisk = 0, lower = 0, upper = 0;  // antilog of the weighted log odds ratio
    float homog = 0, prob2 = 0;             // homogeneity, K - 1 degrees of freedom
};

// tab holds K tables of 4 cells, by columns: a = TAB(1,1,k), b = TAB(2,1,k),
// c = TAB(1,2,k), d = TAB(2,2,k). K <= 1 (or tab shorter than 4K) prints
// nothing and returns zeros.
MantelResult mantel_statistics(std::span<const float> tab, std::int32_t k);

// Computes and writes the results on unit iunit (eleven lines).
void MANTEL(std::span<const float> tab, std::int32_t k, std::int32_t iunit);

}  // namespace zolm
