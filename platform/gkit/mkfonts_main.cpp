// Makes the stroke font files of the program directory from the Hershey
// sets of a directory (Debian's hershey-fonts-data):
// zolm_mkfonts HERSHEY_DIR OUT_DIR
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gkit/font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: zolm_mkfonts HERSHEY_DIR OUT_DIR\n");
        return 4;
    }
    // The package's font codes and the Hershey set each is made from.
    const std::pair<const char*, const char*> sets[] = {
        {"SR", "rowmans"}, {"DR", "rowmand"}, {"TR", "rowmant"}, {"CR", "timesr"},
        {"TI", "timesib"}, {"CI", "timesi"},  {"SS", "scripts"}, {"CS", "scriptc"},
    };
    for (const auto& [code, set] : sets) {
        std::ifstream in(std::string(argv[1]) + "/" + set + ".jhf", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string font;
        if (!in || !zolm::gkit::HersheyToFont(text.str(), font)) {
            std::fprintf(stderr, "Cannot read the Hershey set %s\n", set);
            return 4;
        }
        std::ofstream out(std::string(argv[2]) + "/" + code + ".FNT", std::ios::binary | std::ios::trunc);
        out << font;
        out.close();  // a full disk shows only when the buffer goes out
        if (out.fail()) {
            std::fprintf(stderr, "Cannot write %s.FNT\n", code);
            return 4;
        }
    }
    return 0;
}
