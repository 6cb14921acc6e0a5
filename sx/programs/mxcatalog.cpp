/*
 * Holds the fixed table of 45 program codes, each with a one-line description, in the order in
 * which program lists show them. program_catalog hands out the table as a read-only span.
 * is_catalog_code tells whether a code is one of them. Lists walk this table to order their lines,
 * so its order decides the menu's order, not the codes' alphabetical order.
 */
#include <algorithm>
#include <array>

#include "sx/programs/mxprograms.h"

namespace zolm {
namespace {

// Codes identify the programs: two of the descriptions are the same text ("Nonlinear Regression"
// for YE and YK), so the descriptions cannot be used as keys.
constexpr std::array<CatalogEntry, 45> kCatalog = {{
    {"XA", "ZOLM Data Manager: File merge, join, restructure, etc."},
    {"XB", "Correspondence Analysis"},
    {"ZA", "Simple Data Description"},
    {"XD", "Detailed Data Description, including Frequencies"},
    {"XE", "t Tests"},
    {"XF", "Single Column Frequencies"},
    {"XG", "Histograms and Univariate Plots"},
    {"XH", "Bivariate (Scatter) Plots"},
    {"XJ", "One-way and Two-way ANOVA with Data Screening"},
    {"XK", "Correlations with Missing Data"},
    {"XL", "Multiway Description of Groups"},
    {"XM", "Two-Way & Multiway Frequency Tables and Log-Linear Models"},
    {"XN", "Life Tables and Survival Functions"},
    {"XP", "Survival Analysis with Covariates"},
    {"XQ", "Cluster Analysis of Variables"},
    {"XR", "Cluster Analysis of Cases"},
    {"XS", "Block Clustering"},
    {"XT", "Factor Analysis"},
    {"XU", "Linear and Quadratic Discriminant Analysis"},
    {"ZC", "Canonical Correlation Analysis"},
    {"XW", "Stepwise Discriminant Analysis"},
    {"XY", "Boolean Factor Analysis"},
    {"XZ", "Linear Scores for Prefernece Pairs"},
    {"YA", "Description and Estimation of Missing Data"},
    {"YB", "K-Means Clustering of Cases"},
    {"ZB", "Multiple Linear Regression"},
    {"YD", "Stepwise Multiple Linear Regression with Diagnostic Plots"},
    {"YE", "Nonlinear Regression"},
    {"YF", "Regression on Principal Components and Ridge Regression"},
    {"YG", "Polynomial Regression"},
    {"YH", "Partial Correlation and Multivariate Regression"},
    {"YJ", "All Possible Subsets Regression"},
    {"YK", "Nonlinear Regression"},
    {"YL", "Stepwise Logistic Regression"},
    {"YM", "Polychotomous Stepwise Logistic Regression"},
    {"YN", "Maximum Likelihood Estimation"},
    {"YP", "Nonparametric Statistics"},
    {"YQ", "Univariate and Bivariate Spectral Analysis"},
    {"YR", "Box-Jenkins Time Series Analysis"},
    {"YS", "One-Way Analysis of Variance and Covariance"},
    {"YT", "Analysis of Variance and Covariance, with Repeated Measures"},
    {"YU", "General Mixed Model Analysis of Variance"},
    {"ZD", "General Univariate and Multivariate Analysis of Variance"},
    {"YW", "Unbalanced Repeated Measures Analysis of Variance"},
    {"ZG", "General Mixed Model Analysis of Variance - Equal Cell Sizes"},
}};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const CatalogEntry> program_catalog() { return kCatalog; }

// The match is exact and case-sensitive, so "xa" is not found and a code padded with blanks is not
// found. Callers trim the code first.
bool is_catalog_code(std::string_view code) {
    return std::any_of(kCatalog.begin(), kCatalog.end(), [&](const CatalogEntry& e) { return e.code == code; });
}

}  // namespace zolm
