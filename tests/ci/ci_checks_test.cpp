// CI's own checks, each shown to catch what it is there to catch: every
// check passes on the repository as it is, and fails once a known fault is
// planted, alone, in a copy of it. A check weakened until it no longer
// sees its fault fails here, in the quick tests, not months later in a
// hosted job. The checks are the scripts in .ci/ that .ci/run calls.
//
// A check needs its tools (Python with PyYAML, clang-format 14, git,
// qemu-x86_64, objdump, MinGW-w64's g++ and objdump, Clang 19's
// clang-query); where one is missing the test skips, saying which, unless
// SITO_CI_CHECKS=required (as .ci/run sets), where that is a failure. The
// parse against Microsoft's C++ library needs that library's headers too,
// which no machine can install: where they are absent it skips, always.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = SITO_SOURCE_DIR;

struct Outcome {
    int status = -1;
    std::string output; // the last few lines only, so that a failure stays small
};

std::string last_lines(const std::string& text, int count)
{
    auto begin = text.size();
    for (int seen = 0; begin > 0 && seen <= count;) {
        --begin;
        if (text[begin] == '\n') {
            ++seen;
        }
    }
    return begin == 0 ? text : text.substr(begin + 1);
}

// Runs `command` with sh in `folder`, standard error with standard output.
Outcome run_in(const fs::path& folder, const std::string& command)
{
    const std::string line = "cd '" + folder.string() + "' && { " + command + "; } 2>&1 </dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128, last_lines(output, 8)};
}

// A tool by its name, or, where it is a command (one with a blank), what
// that command says of it.
bool have(const std::string& tool)
{
    const std::string probe = tool.find(' ') == std::string::npos ? "command -v " + tool : tool;
    return run_in("/", probe + " >/dev/null 2>&1").status == 0;
}

// Skips (or, where CI requires the checks, fails) when a tool is missing.
#define REQUIRE_TOOLS(tools)                                                                                           \
    for (const std::string& tool : tools) {                                                                            \
        if (!have(tool)) {                                                                                             \
            const char* required = std::getenv("SITO_CI_CHECKS");                                                      \
            if (required != nullptr && std::string(required) == "required") {                                          \
                FAIL() << tool << " is missing, and SITO_CI_CHECKS=required";                                          \
            }                                                                                                          \
            GTEST_SKIP() << tool << " is missing: CI's checks that need it are not tried here";                        \
        }                                                                                                              \
    }

// A folder of its own, named uniquely (two runs of the suite may overlap),
// that goes with it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "sito-ci-checks.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = pattern;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// A copy of the repository's files, less its builds and history, in a
// folder of its own that goes with it.
class RepositoryCopy {
public:
    RepositoryCopy()
    {
        for (const auto& entry : fs::directory_iterator(source_dir)) {
            const std::string name = entry.path().filename().string();
            if (name == ".git" || name.rfind("build", 0) == 0 || name == "fuzz-work") {
                continue;
            }
            fs::copy(entry.path(), root() / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
    }

    const fs::path& root() const { return folder_.root(); }

    // Replaces the first `from` in `file` with `to`; false where there is no
    // `from`, so that a plant whose text has gone cannot pass unplanted.
    bool plant(const std::string& file, const std::string& from, const std::string& to) const
    {
        std::ifstream in(root() / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const auto at = content.find(from);
        if (at == std::string::npos) {
            return false;
        }
        content.replace(at, from.size(), to);
        std::ofstream out(root() / file, std::ios::binary | std::ios::trunc);
        out << content;
        return static_cast<bool>(out.flush());
    }

private:
    TemporaryFolder folder_;
};

// One check as .ci/run makes it, with what it needs.
struct Check {
    const char* name;
    std::string command;
    std::vector<std::string> tools;
    // What it says, in its last lines, when it fails for the fault planted:
    // not some other failure. Empty where its reasons are many.
    std::string fails_saying{};
};

// This test program: built as every program here is, with no AVX-512 code.
std::string this_program()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// Printed by name, so that a test's full name (and CTest's, which carries
// the parameter) is the same in every build, not the object's bytes.
void PrintTo(const Check& check, std::ostream* os)
{
    *os << check.name;
}

const Check readme{"readme", "python3 .ci/check_readme.py", {"python3"}, "is not run by .ci/run"};
const Check workflow{
    "workflow", "python3 .ci/check_workflow.py .github/workflows/ci.yml", {"python3", "python3 -c 'import yaml'"}};
const Check format{
    "format", ".ci/check_format.sh src/main.cpp src/zapis.cpp", {"clang-format-14"}, "code should be clang-formatted"};
// With no files named, the check takes every C++ file git tracks: the copy
// is made a repository of its own for it, tracking what the repository
// tracks (not what a working tree holds besides).
const Check format_default{"format_default",
                           "git init -q . && git -C '" + source_dir.string() +
                               "' ls-files -z | xargs -0 git add -- && .ci/check_format.sh",
                           {"git", "clang-format-14"},
                           "code should be clang-formatted"};
const Check older{
    "older", ".ci/check_older_processors.sh " PROCESSOR_PROBE, {"qemu-x86_64"}, "the older processors lack"};
const Check no_avx512{"no_avx512", ".ci/check_no_avx512.sh " + this_program(), {"objdump"}};

class CiCheckPasses : public testing::TestWithParam<Check> {};

TEST_P(CiCheckPasses, OnTheRepositoryAsItIs)
{
    REQUIRE_TOOLS(GetParam().tools);
    const RepositoryCopy copy;
    const Outcome outcome = run_in(copy.root(), GetParam().command);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(Checks, CiCheckPasses,
                         testing::Values(readme, workflow, format, format_default, older, no_avx512),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A fault planted alone: in `file`, `from` becomes `to`; or, where `file`
// is empty, the check is given `arguments` it must refuse. Beside what its
// check says of every fault, it must say `says`, which names this one.
struct Fault {
    const char* name;
    Check check;
    const char* file;
    const char* from;
    const char* to;
    const char* arguments = "";
    const char* says = "";
};

void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.name;
}

class CiCheckFails : public testing::TestWithParam<Fault> {};

TEST_P(CiCheckFails, OnItsPlantedFault)
{
    const Fault& fault = GetParam();
    REQUIRE_TOOLS(fault.check.tools);
    const RepositoryCopy copy;
    if (*fault.file != '\0') {
        ASSERT_TRUE(copy.plant(fault.file, fault.from, fault.to))
            << fault.file << " no longer holds the text this fault is planted in: " << fault.from;
    }
    const Outcome outcome = run_in(copy.root(), fault.check.command + " " + fault.arguments);
    EXPECT_NE(outcome.status, 0) << "the check passed with its fault planted:\n" << outcome.output;
    EXPECT_NE(outcome.status, 127) << "the check did not run:\n" << outcome.output;
    EXPECT_EQ(outcome.output.find("Traceback"), std::string::npos) << "the check broke:\n" << outcome.output;
    EXPECT_NE(outcome.output.find(fault.check.fails_saying), std::string::npos)
        << "the check failed for another reason than its fault:\n"
        << outcome.output;
    EXPECT_NE(outcome.output.find(fault.says), std::string::npos) << "the check did not say " << fault.says << ":\n"
                                                                  << outcome.output;
}

const Fault faults[] = {
    // The README's commands, each to be run by .ci/run in the same words.
    {"readme_command_changed_in_the_readme", readme, "README.md",
     "make libgtest-dev && cmake --workflow --preset default", "make libgtest-dev && cmake --workflow --preset clang"},
    {"readme_command_no_longer_run_by_ci", readme, ".ci/run", "cmake --workflow --preset ubsan",
     "cmake --workflow --preset ubsan-all"},
    {"readme_exemption_dropped", readme, "README.md", "<!-- not run here: it installs into the system -->\n", ""},
    {"readme_inline_command_changed", readme, "doc/ci.md", "`cmake --workflow --preset default` (the README's",
     "`cmake --workflow --preset nonesuch` (the README's"},
    // The commands of the docs that give commands, held as the README's are.
    {"ci_doc_command_changed", readme, "doc/ci.md", "cmake --workflow --preset sanitize    #",
     "cmake --workflow --preset sanitize -j9    #"},
    {"benchmarks_doc_command_changed", readme, "doc/benchmarks.md",
     "cmake --preset bench && cmake --build --preset bench\n",
     "cmake --preset bench && cmake --build --preset bench -j9\n"},
    // The hosted workflow's rules and pins: every action pinned to a full
    // commit, by a tag or by a commit cut short alike.
    {"workflow_action_not_pinned", workflow, ".github/workflows/ci.yml",
     "actions/checkout@3d3c42e5aac5ba805825da76410c181273ba90b1", "actions/checkout@v7", "",
     "actions/checkout@v7 is not pinned to a full commit"},
    {"workflow_action_pinned_to_a_short_commit", workflow, ".github/workflows/ci.yml",
     "actions/checkout@3d3c42e5aac5ba805825da76410c181273ba90b1", "actions/checkout@3d3c42e", "",
     "actions/checkout@3d3c42e is not pinned to a full commit"},
    // The repository read, and nothing else: by the workflow, and by no job
    // of its own.
    {"workflow_may_write", workflow, ".github/workflows/ci.yml", "contents: read", "contents: write", "",
     "not contents: read alone"},
    {"workflow_job_sets_its_permissions", workflow, ".github/workflows/ci.yml", "    runs-on: ubuntu-24.04\n",
     "    runs-on: ubuntu-24.04\n    permissions:\n      contents: write\n", "",
     "job linux sets permissions of its own"},
    // Nothing cached: each action that caches unless told not to, told not
    // to; a setting left out is caching.
    {"workflow_caches", workflow, ".github/workflows/ci.yml", "cache: false", "cache: true", "",
     "msys2/setup-msys2 caches unless told not to (cache: false)"},
    {"workflow_cache_left_out", workflow, ".github/workflows/ci.yml", "          cache: false\n", "", "",
     "msys2/setup-msys2 caches unless told not to (cache: false)"},
    {"workflow_vm_cache_left_out", workflow, ".github/workflows/ci.yml", "          disable-cache: true\n", "", "",
     "vmactions/freebsd-vm caches unless told not to (disable-cache: true)"},
    // Every preset and script the jobs name, in the repository: in a step's
    // own run, and in what a step hands to the virtual machine.
    {"workflow_preset_missing", workflow, ".github/workflows/ci.yml", "run: cmake --workflow --preset default",
     "run: cmake --workflow --preset nonesuch", "", "runs a workflow preset nonesuch: there is none of that name"},
    {"workflow_script_missing", workflow, ".github/workflows/ci.yml", "run: cmake --workflow --preset default",
     "run: .ci/nonesuch.sh && cmake --workflow --preset default", "",
     "job linux calls .ci/nonesuch.sh, which is not in the repository"},
    {"workflow_vm_script_missing", workflow, ".github/workflows/ci.yml", "            ctest --preset memory\n",
     "            ctest --preset memory\n            sh tests/nonesuch.sh\n", "",
     "job freebsd calls tests/nonesuch.sh, which is not in the repository"},
    // doc/ci.md's table of the hosted jobs: a row for each job, each with
    // the presets its job runs, and no row for a job there is not.
    {"workflow_jobs_table_disagrees", workflow, "doc/ci.md", "| `linux` |", "| `linux-gcc` |", "",
     "has no row for linux"},
    {"workflow_jobs_table_row_runs_another_preset", workflow, "doc/ci.md",
     "| `linux` | Ubuntu 24.04 x86-64, GCC | `cmake --workflow --preset default`",
     "| `linux` | Ubuntu 24.04 x86-64, GCC | `cmake --workflow --preset clang`", "", "says job linux runs"},
    {"workflow_jobs_table_row_for_no_job", workflow, "doc/ci.md", "| `linux` |",
     "| `linux-arm` | Ubuntu 24.04 ARM64, GCC | `cmake --workflow --preset default` | nothing |\n| `linux` |", "",
     "names linux-arm, which the workflow does not have"},
    {"workflow_jobs_table_row_for_no_job_naming_no_preset", workflow, "doc/ci.md", "| `linux` |",
     "| `windows-arm` | Windows 11 ARM64 | nothing yet | nothing |\n| `linux` |", "",
     "names windows-arm, which the workflow does not have"},
    {"workflow_jobs_table_row_twice", workflow, "doc/ci.md", "| `linux` |",
     "| `linux` | Ubuntu 24.04 x86-64, GCC | `cmake --workflow --preset clang` | nothing |\n| `linux` |", "",
     "has two rows for linux"},
    // Formatting, of the files named, and of every C++ file git tracks when
    // none is: the headers and the tests' files too.
    {"format_differs", format, "src/main.cpp", "int main()", "int  main( )"},
    {"format_default_source_header_differs", format_default, "src/slowo.h",
     "inline void skresl(Slowo* a, std::uint64_t k)", "inline void  skresl(Slowo* a, std::uint64_t k)", "",
     "src/slowo.h:"},
    {"format_default_test_header_differs", format_default, "tests/support/long_text.h",
     "inline ::testing::AssertionResult same_text(", "inline ::testing::AssertionResult  same_text(", "",
     "tests/support/long_text.h:"},
    {"format_default_test_source_differs", format_default, "tests/ci/processor_probe.cpp", "int main()", "int  main()",
     "", "tests/ci/processor_probe.cpp:"},
    {"format_default_benchmark_differs", format_default, "bench/phases.cpp", "int main(int argc, char** argv)",
     "int  main(int argc, char** argv)", "", "bench/phases.cpp:"},
    // The older processors: each branch of the choice taken by one of them.
    {"older_haswell_alone", older, "", "", "", "Haswell"},
    {"older_none_without_popcnt", older, "", "", "", "Nehalem Haswell"},
    {"older_none_with_popcnt_without_avx", older, "", "", "", "Conroe Haswell"},
    {"older_none_with_avx_without_avx512", older, "", "", "", "Conroe Nehalem"},
};

INSTANTIATE_TEST_SUITE_P(Planted, CiCheckFails, testing::ValuesIn(faults),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The check that keeps AVX-512 out of GCC's Windows builds sees it where it
// is: this build of the program has it (GCC aligns the stack here).
TEST(CiCheckNoAvx512, FailsOnAProgramWithAvx512)
{
    REQUIRE_TOOLS(no_avx512.tools);
    const Outcome outcome = run_in(source_dir, ".ci/check_no_avx512.sh " SITO_PROGRAM);
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("zmm"), std::string::npos) << outcome.output;
}

// Every test preset the hosted jobs run must select tests: shown on a small
// project of its own, with one preset that selects every test and one whose
// filter leaves none.
TEST(CiCheckTestPresets, FailsOnAPresetThatSelectsNoTest)
{
    const std::vector<std::string> tools{"cmake", "ctest"};
    REQUIRE_TOOLS(tools);
    const RepositoryCopy copy;
    const fs::path project = copy.root() / "preset-project";
    fs::create_directories(project / ".ci");
    fs::copy_file(copy.root() / ".ci/check_test_presets.sh", project / ".ci/check_test_presets.sh");
    std::ofstream(project / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\nproject(presets NONE)\n"
                                                 "enable_testing()\nadd_test(NAME one COMMAND true)\n";
    std::ofstream(project / "CMakePresets.json") << R"({"version": 6,
  "configurePresets": [{"name": "default", "binaryDir": "${sourceDir}/build"}],
  "testPresets": [
    {"name": "all", "configurePreset": "default"},
    {"name": "none", "configurePreset": "default", "filter": {"include": {"name": "^nonesuch$"}}}]})";
    ASSERT_EQ(run_in(project, "cmake --preset default >/dev/null").status, 0);
    const Outcome good = run_in(project, ".ci/check_test_presets.sh all");
    EXPECT_EQ(good.status, 0) << good.output;
    const Outcome bad = run_in(project, ".ci/check_test_presets.sh all none");
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_NE(bad.output.find("none selects no test"), std::string::npos) << bad.output;
}

// The check of the programs linked as MSYS2's UCRT64 links them, on small
// programs linked here each one way with Debian's MinGW-w64: as the
// mingw-ucrt build links (the UCRT's import library in place of msvcrt's,
// the C++ runtime as a DLL), which it must pass; with the C++ runtime linked
// in, or with msvcrt.dll, each of which it must refuse, saying why, also
// when it is named after a program that passes.
struct WindowsLink {
    const char* name;
    const char* flags; // beside the compiler's own and the program's source
    bool passes;
    const char* says; // what the check says: of a link it must refuse, why
};

void PrintTo(const WindowsLink& link, std::ostream* os)
{
    *os << link.name;
}

const WindowsLink msys2_link{"as_msys2_links_it", "-Lucrt", true, "takes the UCRT and the C++ runtime's DLL"};

class CiCheckUcrtImports : public testing::TestWithParam<WindowsLink> {
protected:
    const std::vector<std::string> tools{"x86_64-w64-mingw32-g++-posix", "x86_64-w64-mingw32-objdump"};

    // Links the program in `folder` as `link` says; its path, or an empty
    // one where the compiler fails (which it has said).
    static fs::path linked(const fs::path& folder, const WindowsLink& link)
    {
        const fs::path program = folder / (std::string(link.name) + ".exe");
        const Outcome outcome = run_in(folder, "x86_64-w64-mingw32-g++-posix -std=c++20 program.cpp -o '" +
                                                   program.string() + "' " + link.flags);
        EXPECT_EQ(outcome.status, 0) << "linking " << link.name << ":\n" << outcome.output;
        return outcome.status == 0 ? program : fs::path();
    }
};

TEST_P(CiCheckUcrtImports, SaysHowEachProgramIsLinked)
{
    REQUIRE_TOOLS(tools);
    const TemporaryFolder folder;
    // A program that needs the C++ runtime, and the folder whose libmsvcrt.a
    // is the UCRT's import library (cmake/toolchains/mingw-w64-x86_64-ucrt.cmake).
    std::ofstream(folder.root() / "program.cpp") << "#include <iostream>\nint main() { std::cout << \"sito\\n\"; }\n";
    const Outcome ucrt =
        run_in(folder.root(), "mkdir ucrt && ln -s \"$(x86_64-w64-mingw32-g++-posix "
                              "-print-file-name=libucrt.a)\" ucrt/libmsvcrt.a && test -f ucrt/libmsvcrt.a");
    ASSERT_EQ(ucrt.status, 0) << "the UCRT's import library was not found:\n" << ucrt.output;

    const WindowsLink& link = GetParam();
    // One it must refuse is named after one it passes.
    const fs::path good = linked(folder.root(), msys2_link);
    const fs::path program = link.passes ? good : linked(folder.root(), link);
    ASSERT_FALSE(good.empty() || program.empty());
    const std::string programs =
        link.passes ? "'" + good.string() + "'" : "'" + good.string() + "' '" + program.string() + "'";
    const Outcome outcome = run_in(source_dir, ".ci/check_ucrt_imports.sh " + programs);
    EXPECT_EQ(outcome.status, link.passes ? 0 : 1) << outcome.output;
    EXPECT_NE(outcome.output.find(link.says), std::string::npos) << "it did not say " << link.says << ":\n"
                                                                 << outcome.output;
}

const WindowsLink cxx_runtime_linked_in{"cxx_runtime_linked_in", "-Lucrt -static-libstdc++ -static-libgcc", false,
                                        "it does not take the C++ runtime from libstdc++-6.dll"};
const WindowsLink linked_to_msvcrt{"linked_to_msvcrt", "", false, "it imports msvcrt.dll"};

INSTANTIATE_TEST_SUITE_P(Links, CiCheckUcrtImports,
                         testing::Values(msys2_link, cxx_runtime_linked_in, linked_to_msvcrt),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Where Microsoft's C++ library's headers are looked for: where
// SITO_MSVC_STL says (from the top of the repository, as .ci/run reads it),
// else beside the repository.
fs::path msvc_library()
{
    const char* named = std::getenv("SITO_MSVC_STL");
    return fs::absolute(named != nullptr && *named != '\0' ? source_dir / named : fs::path(SITO_MSVC_STL));
}

// No machine can install those headers, so where they are absent the parse
// is not tried, whatever SITO_CI_CHECKS says: the hosted job windows-msvc
// is the check then.
#define REQUIRE_MSVC_LIBRARY(stl)                                                                                      \
    if (std::error_code ignored; !fs::is_regular_file((stl) / "yvals_core.h", ignored)) {                              \
        GTEST_SKIP() << "Microsoft's C++ library is not at " << (stl).string()                                         \
                     << " (SITO_MSVC_STL names its inc/ folder): its parse is not tried here";                         \
    }                                                                                                                  \
    REQUIRE_TOOLS(msvc_tools)

const std::vector<std::string> msvc_tools{"python3", "clang-query-19"};

// The parse's flags: each of cl's warnings it turns on, and each fault of
// the library it is for, shown failing it on a planted source by its own
// test (.ci/msvc/check_test.py, as .ci/run runs it).
TEST(CiCheckMsvc, EachOfItsFlagsFailsItsPlantedSource)
{
    const fs::path stl = msvc_library();
    REQUIRE_MSVC_LIBRARY(stl);
    const RepositoryCopy copy;
    const Outcome outcome = run_in(copy.root(), "python3 .ci/msvc/check_test.py '" + stl.string() + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("planted faults failed it, saying so; the clean source passed"), std::string::npos)
        << outcome.output;
}

// The parse's choice of files: every file of the project the build
// compiles, the tests' as well as the program's, and none it generates in
// the build folder. Shown on a build whose compile_commands.json names a
// clean file of the program and a file with a fault only this parse sees
// (a size_t into an int: cl's C4267, which GCC and Clang leave be at -Wall).
struct ParsedFile {
    const char* name;
    const char* file; // under the copy of the repository; build-* is the build
    bool fails;
};

void PrintTo(const ParsedFile& parsed, std::ostream* os)
{
    *os << parsed.name;
}

class CiCheckMsvcFiles : public testing::TestWithParam<ParsedFile> {};

TEST_P(CiCheckMsvcFiles, AreTheProjectsOwn)
{
    const fs::path stl = msvc_library();
    REQUIRE_MSVC_LIBRARY(stl);
    const RepositoryCopy copy;
    const fs::path build = copy.root() / "build-msvc";
    const fs::path planted = copy.root() / GetParam().file;
    const fs::path clean = copy.root() / "src/main.cpp";
    fs::create_directories(build);
    fs::create_directories(planted.parent_path());
    std::ofstream(planted) << "#include <cstddef>\nint narrowed(std::size_t n) { return n; }\n";
    std::ofstream(build / "compile_commands.json")
        << "[{\"directory\": \"" << build.string() << "\", \"file\": \"" << clean.string()
        << "\", \"command\": \"c++ -I" << (copy.root() / "src").string() << " -c " << clean.string() << "\"},\n"
        << " {\"directory\": \"" << build.string() << "\", \"file\": \"" << planted.string()
        << "\", \"command\": \"c++ -c " << planted.string() << "\"}]\n";
    const Outcome outcome =
        run_in(copy.root(), "python3 .ci/msvc/check.py '" + stl.string() + "' '" + build.string() + "'");
    EXPECT_EQ(outcome.output.find("Traceback"), std::string::npos) << "the check broke:\n" << outcome.output;
    if (GetParam().fails) {
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(std::string("--- ") + GetParam().file), std::string::npos)
            << "the check did not name " << GetParam().file << ":\n"
            << outcome.output;
        EXPECT_NE(outcome.output.find("[-Werror,-Wshorten-64-to-32]"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find("1 of 2 files parse"), std::string::npos) << outcome.output;
    } else {
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find("1 of 1 files parse"), std::string::npos) << outcome.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, CiCheckMsvcFiles,
                         testing::Values(ParsedFile{"in_a_unit_test", "tests/unit/narrowed.cpp", true},
                                         ParsedFile{"in_the_test_support", "tests/support/narrowed.cpp", true},
                                         ParsedFile{"in_the_program", "src/narrowed.cpp", true},
                                         ParsedFile{"generated_in_the_build", "build-msvc/narrowed.cpp", false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
