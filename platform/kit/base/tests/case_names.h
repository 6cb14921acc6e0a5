// Names of the cases of parameterised test suites: the case's index and a
// short label made from its text, so that each case has a readable name of
// letters, digits and "_" (a test filter can pick it), never a dump of the
// case's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace kit_test {

// "<index>_<label>": the label keeps the letters and digits of text, the
// signs + - * < > become the words plus, minus, times, lt and gt, any run
// of other characters becomes one "_", and it is cut to 40 characters.
inline std::string case_name(std::size_t index, std::string_view text) {
    std::string label;
    auto separate = [&label] {
        if (!label.empty() && label.back() != '_') label.push_back('_');
    };
    for (const char ch : text) {
        if (label.size() >= 40) break;
        const char* word = ch == '+'   ? "plus"
                           : ch == '-' ? "minus"
                           : ch == '*' ? "times"
                           : ch == '<' ? "lt"
                           : ch == '>' ? "gt"
                                       : nullptr;
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
            label.push_back(ch);
        } else if (word != nullptr) {
            separate();
            label += word;
            label.push_back('_');
        } else {
            separate();
        }
    }
    if (label.size() > 40) label.resize(40);
    while (!label.empty() && label.back() == '_') label.pop_back();
    return std::to_string(index) + "_" + (label.empty() ? "case" : label);
}

// A name generator for INSTANTIATE_TEST_SUITE_P whose label is the text
// that label(case) gives.
template <class Label>
auto case_names(Label label) {
    return [label](const auto& info) { return case_name(info.index, label(info.param)); };
}

}  // namespace kit_test
