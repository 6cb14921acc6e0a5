// The driver list "DRIVERS.LST" and the driver library "DRIVERS.DRV" of the
// hardware set-up: makers by device section, each maker's models with their
// driver and model codes, and the extraction of one driver image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

inline constexpr int kMaxMakers = 50;
inline constexpr int kMaxModels = 100;

struct DriverMakers {
    std::vector<std::string> names;      // 36 characters each, in file order
    std::array<int, 4> section_start{};  // number (from 1) of each section's first maker
};

struct DriverModel {
    std::string name;   // 54 characters
    std::string code8;  // the driver code
    std::string code3;  // the model code, "000" for none
};

// The records of a list: lines cut or blank-padded to 80 characters (either
// line end, a byte-order mark at the start skipped).
std::vector<std::string> gg_list_records(std::string_view text);
// Reads the makers (the set-up's MODE 1): 0, or the letter of the failure:
// 'A' a model record without its "(" code ")" part or with a code of other
// characters than letters and digits (codes name files), 'B' more than four
// sections, 'C' more than 50 makers, 'E' not exactly four sections.
char gg_read_makers(std::span<const std::string> records, DriverMakers& out);
// Reads the models of maker number `maker` (MODE 2): 0, 'A' as above, or
// 'D' more than 100 models.
char gg_read_models(std::span<const std::string> records, int maker, std::vector<DriverModel>& out);
// Finds the record of driver code8 in the library's bytes (driver headers
// one after another, each with its code in bytes 0-7 and its length in
// bytes 8-9): 0 with the record, 'A' no such record (the library ended, or
// a record reaching beyond it or shorter than its code and length), 'M' a
// record shorter than a driver header, or too long for a driver.
char gg_extract_driver(std::span<const std::uint8_t> library, std::string_view code8, std::vector<std::uint8_t>& image);

}  // namespace zolm
