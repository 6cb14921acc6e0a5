// The kinds of the package's own files, known by their content, and the one
// rule of kinds the write path keeps: a writer replaces or adds to an
// existing file only of the kind it writes (or a person's file of no
// package kind, where the writer's own checks let it), and never the file
// this program is reading or showing.
//
// - file_kind tells what an existing file is: a save file, a portable
//   file, a plot file, a device plot file, pageout's PostScript, penout's
//   HP-GL, a data file of data entry (the .KIA of a family or its .DCH; a
//   copy of a definition under any name), a listing, one of the package's
//   configuration files, or a person's file (none of these). The probes
//   look at a file's first bytes only, as the readers' own first checks
//   do; the signatures are kept here as data so the kit needs no reader.
// - kind_refusal is the check: the words of the refusal ("w.sav is a save
//   file of the package: nothing was written") or nothing. hold_for_write
//   and SafeRewrite make it for every writer: a writer declares the kind it
//   writes, and one that declares nothing writes a person's file.
// - The files the package ships in its program directory (the directory
//   of the running program, known by device and inode) are no output:
//   its drivers and their lists, fonts, help and news, known by their
//   names there; only the set-up, which declares settings, writes them
//   (its settings and the drivers it makes). Every other file there is a
//   person's or a run's, as in any folder. A driver or a program is known
//   by its content in any folder, and the package's settings files by
//   their layouts under any name.
// - The package's own files (own_file) are refused by name, there or not,
//   to every writer but the settings writers, who are refused only the
//   run's log and lock and the work files (own_refusal): kind_refusal
//   asks it after the kinds (the text read from a settings file goes back
//   into it), and the write path asks it for a file not there yet. A name
//   of a data file's family that another program holds is that data
//   file's, made yet or not.
// - ReadingFile marks a file as one this program reads or shows for as
//   long as it lives: no writer of this program writes onto it.
// - Text a person saves (a writer of text) never goes onto a file one of
//   this program's writers holds (holders.h: held_by_this_program), such as
//   the run's own listing: refused by name there or not. A declared work
//   file of the program (the run file the text goes to) is its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zolm::kit {

enum class FileKind {
    none,              // nothing there, or an empty file
    person,            // a file of none of the package's kinds
    save_file,         // binary save file (its first record holds -1)
    portable_file,     // portable save file (text, the count line of a data set first)
    plot_file,         // plot file of the statistical programs
    device_plot_file,  // device plot file ("ZPLOT" signature) the plot-file programs read
    postscript,        // PostScript as pageout writes it (its header and its own comment first)
    hpgl,              // HP-GL as penout writes it, for itself or an export (its first pen first)
    data_file,         // a data file of data entry: NAME.DCH and the NAME.KIA beside it
    listing,           // a run's listing (or the converter's)
    configuration,     // the package's settings files (ZOLM90.CFG, ZOLMINIT.INI, ...; copies by their layouts)
    device_driver,     // a device driver ("ZPLOT" signature, header and pen table) or the driver library
    program,           // a program: an executable or overlay (ELF), wherever it lies
    program_file,      // a file the package ships in its program directory (fonts, help, lists)
    text,              // what a writer of text a person edits or saves writes: it takes a
                       // person's file, a listing or a settings file (never a file's kind)
};

// The word a hold's record gives for the kind of file its holder holds
// ("listing"; empty for none), and the kind a word gives back (none for a
// word of no kind).
std::string hold_word(FileKind kind);
FileKind held_kind(std::string_view word);

// The kind of the file path (a local path) names, links followed. A path
// that names nothing, or an empty file, is none; a device or FIFO is a
// person's.
FileKind file_kind(const std::string& path);

// "a save file of the package", "a person's file", ...
std::string kind_words(FileKind kind);

// Whether an existing file of kind have may take the output of a writer of
// kind writes: the same kind, nothing there yet, or a person's file (whose
// writer's own checks and questions decide), and for a writer of text a
// listing or settings too.
bool kind_takes(FileKind have, FileKind writes);

// The refusal of a write of kind writes onto path (a local path), shown in
// words as shown: "SHOWN is a save file of the package: nothing was
// written", "SHOWN is the file being read: nothing was written"; nothing
// when the write may go on.
std::optional<std::string> kind_refusal(const std::string& shown, const std::string& path, FileKind writes);

// The refusal of a write of kind writes onto path (a local path) by who
// holds it, whatever the file holds or whether it is there: a name of a
// data file's family that another program holds (data entry keeps a data
// file for as long as the person works), or a file another program holds
// as another of the package's kinds; the words name the holder's program.
// Nothing when no such hold is in the way. kind_refusal asks it for a name
// not made yet; a writer that would wait for holders as long as a run
// takes (a save) asks it before it waits.
std::optional<std::string> held_refusal(const std::string& shown, const std::string& path, FileKind writes);

// The refusal of a write of kind writes onto path (a local path) by its name
// alone, there or not: one of the package's own files (own_file) for every
// writer but a writer of settings, which is refused only the run's log and
// lock and the work files, unless this program owns the name (its work
// file, a name it gives itself, a name it holds; a link under a name it
// only holds while it writes it, such as a save file or a data file, is
// asked as any). A symbolic link stands for the name
// its links lead to, made yet or not (a write through it makes that file).
// kind_refusal makes it after the kinds; a writer that meets no file asks
// it alone; write_refusal asks the same of a link.
std::optional<std::string> own_refusal(const std::string& shown, const std::string& path, FileKind writes);

// What a screen says before it asks "Overwrite NAME?" about name (DOS-style,
// as typed): that another program holds the file, or the rule of kinds'
// refusal, each naming the whole path once; nothing when the question may
// be asked (or name gives no file yet). A name asked for text is refused
// on a settings file too, as a listing's is: text goes back into a
// settings file only as the text read from it, saved with no name asked.
// The package's own files are refused by name, there or not (see
// own_file).
std::optional<std::string> write_refusal(const std::string& name, FileKind writes);

// Why a file a reader of settings could not read as settings is to be left
// as it is rather than kept aside as damaged: one of the package's own files
// of another kind (own_file: the start-up file, the run's log and lock, a
// work file; a link standing for one, made yet or not), a file of another of the package's kinds, or a person's text
// (settings files are binary: their numbers hold zero bytes). The words
// name what it is ("the run lock of the package", "a person's file");
// nothing when it is settings or could be damaged settings.
std::optional<std::string> not_settings(const std::string& name);

// The programs whose settings files are binary (or of a layout of their
// own) and read by that program alone.
enum class SettingsOf { editor, graphics };

// not_settings for the settings file of the program mine, and also why the
// file is another program's settings and never this one's: another
// program's settings by their standard names, there or not (the graphics'
// ZOLMPLOT.CFG for the editor, the editor's ZOLMEDIT.CFG for the graphics,
// the editor's standard settings ZOLMEDIT.DEF and data entry's settings
// for both), or an existing file of another program's settings by its
// layout (the package's configuration text among them). A reader leaves
// such a file as it is, never keeping it aside as its own damaged file,
// and a writer of mine's settings never writes it.
std::optional<std::string> not_settings(const std::string& name, SettingsOf mine);

// Whether the settings names a and b (local or DOS-style, links followed)
// give one file, made yet or not: the same folder and names that differ at
// most in case. A blank name gives none.
bool same_settings_file(const std::string& a, const std::string& b);

// Why the file name gives, taken as the package's configuration (the text
// of tagged lines ZOLM90.CFG holds, under any name a person sets for it), is
// no configuration and is to be left as it is, neither read nor written:
// another of the package's own files by its name, there or not (the
// start-up file, the run's log and lock, a work file, the settings files of
// the other programs, a file shipped in the program directory), a file of
// another of the package's kinds, or a person's file: a text with not one
// configuration line (a tagged line or the file's own first comment) among
// lines that are not comments. The words name what it is ("the start-up
// file of the package", "a person's file"); nothing when it is a
// configuration, damaged or not, or no file yet of a name free to take.
std::optional<std::string> not_configuration(const std::string& name);

// The words for a name refused by name alone, there or not, of the package's own files as a
// writer's output or a name a person gives for a file: the start-up file
// (ZOLMINIT.INI), a folder's configuration (ZOLM90.CFG), the run's log and
// lock (ZOLM.LOG, ZOLM.LCK), the work files of the editor, a run and the
// plot program (ZOLMEDIT.TMP, ZOLMRUN&.TMP, ZOLMPLOT&.TMP), a file this
// program declared a work file, and (for any writer but a writer of
// settings) the settings files by their names (ZOLMPLOT.CFG, ZOLMEDIT.CFG,
// ZOLMEDIT.DEF, KIDEF.DEF, KIDEF.KI) and those the working folder's
// ZOLM90.CFG names (EDITINI, PLOTINI), and the files shipped in the program
// directory: "the configuration file of the package", ...; nothing when
// the name is none of these.
std::optional<std::string> own_file(const std::string& name, FileKind writes);

// While it lives, the file path names (device and inode) is one this
// program reads or shows: every write onto it is refused. A name that
// gives no file marks nothing.
class ReadingFile {
public:
    explicit ReadingFile(const std::string& path);
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;

private:
    unsigned long long device_ = 0, inode_ = 0;
    bool marked_ = false;
};

// Whether path names a file this program marked as read or shown.
bool is_being_read(const std::string& path);

}  // namespace zolm::kit
