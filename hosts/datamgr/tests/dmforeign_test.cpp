// The numbers of a portable file's case lines that the package's single
// precision does not give back as they were written, and only those.
#include "hosts/datamgr/dmforeign.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using zolm::dm::written_digits_kept;

TEST(WrittenDigits, OnlyDigitsTheSingleCannotWriteAreNarrowed) {
    struct Case {
        const char* text;
        bool kept;
    };
    const Case cases[] = {
        // The single of each writes back the same digits.
        {"45.200001", true},
        {"45.2", true},
        {"12.1824942", true},
        {"0.121824942E+02", true},
        {"0.1", true},
        {"0.1000", true},
        {"1e-30", true},
        {"-3.25", true},
        {"1234.5000", true},
        {"16777216", true},
        {"0.0", true},
        {"****", true},  // no number
        // More digits than a single gives back.
        {"123456789012.5", false},
        {"123456789012.5000", false},
        {"99999999.9999", false},
        {"16777217", false},
        {"45.20000000000000", true},
        {"0.1000000001", false},
        {"-12.18249423", false},
    };
    for (const Case& c : cases) EXPECT_EQ(written_digits_kept(c.text), c.kept) << c.text;
}

// Whatever precision a single is written with (the portable file's
// F13.6 and E16.9 fields, its shortest form), its digits are kept.
TEST(WrittenDigits, AWrittenSingleIsKept) {
    const float values[] = {45.2f, 12.1824942f, 0.1f, 1e-30f, -3.25f, 123456.79f, 3e38f, 1.5e-7f, 16777216.0f};
    for (const float v : values) {
        for (const char* form : {"%13.6f", "%16.9E", "%.9g", "%g"}) {
            char b[80];
            std::snprintf(b, sizeof b, form, static_cast<double>(v));
            std::string text(b);
            text.erase(0, text.find_first_not_of(' '));
            EXPECT_TRUE(written_digits_kept(text)) << form << " " << text;
        }
    }
}

}  // namespace
