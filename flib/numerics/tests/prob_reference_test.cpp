// Every probability function against reference values computed once, at high
// precision, by data/prob_refs.py (arguments rounded to single precision first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/numerics/beta.h"
#include "flib/numerics/chisq.h"
#include "flib/numerics/fdist.h"
#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/tdist.h"

namespace {

using namespace zolm;

struct Row {
    std::string name;
    std::vector<double> v;  // arguments, then reference values
    std::string text;
};

std::vector<Row> load_rows() {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/prob_refs.txt");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        Row row;
        row.text = line;
        ls >> row.name;
        double d;
        while (ls >> d) row.v.push_back(d);
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> all = load_rows();
    return all;
}

float f(double d) { return static_cast<float>(d); }
std::int32_t n(double d) { return static_cast<std::int32_t>(d); }

// Runs every row of one routine through `check`, which returns the absolute
// error and the tolerance for that row; also keeps the worst ratio for the log.
template <typename Check>
void run_table(const std::string& name, std::size_t width, Check check) {
    int count = 0;
    double worst = 0.0;
    std::string worst_text;
    for (const Row& row : rows()) {
        if (row.name != name) continue;
        ASSERT_EQ(row.v.size(), width) << row.text;
        ++count;
        const auto [err, tol] = check(row.v);
        EXPECT_LE(err, tol) << row.text;
        if (err / tol > worst) {
            worst = err / tol;
            worst_text = row.text;
        }
    }
    EXPECT_GT(count, 10) << "reference table lacks " << name;
    std::cout << name << ": " << count << " rows, worst error/tolerance " << worst << " at " << worst_text << "\n";
}

std::pair<double, double> absolute(double got, double ref, double tol) { return {std::fabs(got - ref), tol}; }

std::pair<double, double> relative(double got, double ref, double tol) {
    return {std::fabs(got - ref), tol * std::max(std::fabs(ref), 1e-30)};
}

TEST(ProbReference, Normal) {
    run_table("GAUCDF", 2, [](const std::vector<double>& v) { return absolute(GAUCDF(f(v[0])), v[1], 1e-6); });
    run_table("GCDFI", 2, [](const std::vector<double>& v) { return absolute(GCDFI(f(v[0])), v[1], 5e-7); });
}

TEST(ProbReference, LogGamma) {
    run_table("DLGAM", 2, [](const std::vector<double>& v) {
        double g;
        int ier;
        DLGAM(v[0], g, ier);
        EXPECT_EQ(ier, 0);
        return absolute(g, v[1], 1e-13 * std::max(1.0, std::fabs(v[1])));
    });
}

TEST(ProbReference, StudentT) {
    // The series runs in single precision; near 1000 degrees of freedom its
    // few hundred float terms cost a little more than 1e-6.
    run_table("TCDF", 3, [](const std::vector<double>& v) {
        return absolute(TCDF(f(v[0]), n(v[1])), v[2], v[1] > 500 && v[1] < 1000 ? 1.5e-6 : 1e-6);
    });
    run_table("TCDFI", 3, [](const std::vector<double>& v) { return relative(TCDFI(f(v[0]), n(v[1])), v[2], 2e-5); });
}

TEST(ProbReference, ChiSquare) {
    // Exact sums up to 120 degrees of freedom, Wilson-Hilferty above.
    auto tol = [](double df) { return df <= 120 ? 5e-7 : 1e-4; };
    run_table("CHICDF", 3,
              [&](const std::vector<double>& v) { return absolute(CHICDF(f(v[0]), n(v[1])), v[2], tol(v[1])); });
    run_table("CHTAIL", 3,
              [&](const std::vector<double>& v) { return absolute(CHTAIL(f(v[0]), n(v[1])), v[2], tol(v[1])); });
}

TEST(ProbReference, ChiSquareRealDf) {
    run_table("CDTR", 4, [](const std::vector<double>& v) {
        float p, d;
        std::int32_t ier;
        CDTR(f(v[0]), f(v[1]), p, d, ier);
        EXPECT_EQ(ier, 0) << v[0] << " " << v[1];
        const double dens_err = std::fabs(d - v[3]) / std::max(v[3], 1e-30);
        EXPECT_LE(dens_err, 1e-5) << "density at " << v[0] << " " << v[1];
        return absolute(p, v[2], v[1] <= 120 ? 1e-6 : 1e-4);
    });
}

TEST(ProbReference, F) {
    run_table("FCDF", 4,
              [](const std::vector<double>& v) { return absolute(FCDF(f(v[0]), n(v[1]), n(v[2])), v[3], 1e-4); });
    // With the smaller df m <= 60 and the larger M > 500 m, FTAIL takes the
    // chi-square limit m F ~ chi2_m, which is good to about 6e-4 there.
    run_table("FTAIL", 4, [](const std::vector<double>& v) {
        const double m = std::min(v[1], v[2]);
        const double big = std::max(v[1], v[2]);
        const bool chi_limit = m <= 60 && big >= 120 && big > 500 * m;
        return absolute(FTAIL(f(v[0]), n(v[1]), n(v[2])), v[3], chi_limit ? 1e-3 : 1e-4);
    });
    run_table("FCDFR", 4,
              [](const std::vector<double>& v) { return absolute(FCDFR(f(v[0]), f(v[1]), f(v[2])), v[3], 1e-5); });
}

TEST(ProbReference, IncompleteBeta) {
    run_table("BDTR", 5, [](const std::vector<double>& v) {
        float p, d;
        std::int32_t ier;
        BDTR(f(v[0]), f(v[1]), f(v[2]), p, d, ier);
        EXPECT_EQ(ier, 0) << v[0] << " " << v[1] << " " << v[2];
        const double dens_err = std::fabs(d - v[4]) / std::max(v[4], 1e-30);
        EXPECT_LE(dens_err, 1e-5) << "density at " << v[0] << " " << v[1] << " " << v[2];
        return absolute(p, v[3], 1e-5);
    });
}

}  // namespace
