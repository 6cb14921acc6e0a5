// Files for tests: a private temporary directory removed at the end, the
// bytes of a file read and written whole, and the environment variables and
// the working directory changed for a scope.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testkit {

// The bytes of a file; empty when it cannot be read.
std::string read_text(const std::filesystem::path& file);
// Writes the bytes as the whole file, making its directories; false when
// that fails.
bool write_text(const std::filesystem::path& file, std::string_view bytes);

// A new directory under the system's temporary directory, removed with all
// it holds at the end of the scope. Throws std::runtime_error when it cannot
// be made.
class TempDir {
public:
    // tag begins the directory's name, so that a left-over one tells whose
    // it was; parent is where it is made (the temporary directory when
    // empty).
    explicit TempDir(std::string_view tag = "zolm-test", const std::filesystem::path& parent = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of rel inside the directory.
    std::string operator/(std::string_view rel) const;
    // Creates the file rel (and its directories) with the bytes given.
    void put(std::string_view rel, std::string_view bytes = "x") const;
    std::string read(std::string_view rel) const;
    void mkdir(std::string_view rel) const;

private:
    std::string path_;
};

// Sets (or with nullopt unsets) an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Makes dir the working directory for a scope.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

// The name a test gives the file rel of dir in a field of width characters
// (a driver entry of a graphics configuration): the whole path while it
// fits; from a deeper temporary directory, "./" + rel, with dir made the
// working directory for as long as cwd holds it.
std::string fitting_name(const TempDir& dir, std::string_view rel, std::size_t width, std::optional<ScopedCwd>& cwd);

// A fresh temporary directory that is the working directory for a scope.
class TempCwd : public TempDir {
public:
    explicit TempCwd(std::string_view tag = "zolm-test") : TempDir(tag), cwd_(path()) {}

private:
    ScopedCwd cwd_;
};

}  // namespace testkit
