// The data-manager run: the host zolmdmpc of the program directory carries
// out the command file "ZOLMTRAX.INP" as program XA; its listing stays in
// "ZOLMTRAX.OUT". The host is given a start-up file of its own (batch,
// output off), never the "ZOLMINIT.INI" of the working directory, which
// belongs to the runs the menu and the launcher start there. It runs off
// the terminal: a screen of its that waits for a key ends it instead, and
// what it said is kept to tell why a conversion failed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zolm::kit {
class Screen;
}

namespace zolm::convert {

// The command as the messages show it.
inline constexpr const char* kDataManagerCommand = "zolmdmpc XA ZOLMTRAX.INP";

// Runs zolmdmpc from program_dir with the arguments "XA" and
// "ZOLMTRAX.INP", the swap executor's options on as the converter sets
// them, and waits for it. 0 when it ended with exit code 0. Otherwise
// message holds "* Error in running "...": the reason (error=N)." with the
// system's reason and the executor's status when it could not start (the
// status is returned), or "* Error in
// conversion. Check the import/export files. (error=N)" with its exit code
// (128 plus the signal for a child a signal ended; that code is returned),
// and said the lines it wrote to its console and screen (its start-up
// errors, which come before its listing).
// The data manager adds its listing to "ZOLMTRAX.OUT", which the caller
// has begun anew (trax_listing.h), so that what it holds afterwards is
// this run's.
// replace_identity (kit::file_identity) names the existing target the
// person agreed to overwrite: the data manager may replace that one file
// whatever it holds; any other file of another kind it leaves as it is.
// While it runs, stop_asked is asked about every 50 ms (the person's
// Ctrl-C): once it answers true the data manager is sent an interrupt,
// stops before its next case and leaves its SAVE file as it was; message
// is then the converter's "Abort: Conversion process not completed!" and
// the result non-zero.
int RunDataManager(const std::filesystem::path& program_dir, std::string& message, std::vector<std::string>& said,
                   const std::string& replace_identity = {}, const std::function<bool()>& stop_asked = {});

// The error and note lines of the data manager's listing "ZOLMTRAX.OUT"
// (without their markers), for the screen: why a conversion failed, and
// which values it set missing. The errors of the save-file reader
// ("***  ERROR  ***") count too, each with the lines it goes on over. At
// most `most` lines; a last line says how many more the listing holds.
std::vector<std::string> ListingDetails(std::size_t most = 100);

}  // namespace zolm::convert
