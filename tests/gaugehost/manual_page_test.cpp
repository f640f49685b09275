// What gaugehost says about itself comes from one option table: --help, the
// manual page and the bash completion name the same options; the manual
// page is installed, and the session in the docs runs as written.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "gaugehost/help_text.h"
#include "gaugehost/option_table.h"
#include "gaugehost/update_report.h"
#include "support/short_diff.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

const std::string kGenerated = GAUGEHOST_GENERATED;

// Runs `script` with bash, stdout into the result, stderr kept apart.
test::CommandResult runBash(const ScratchDirectory& dir, const std::string& script) {
    const std::string file = dir.write(".script.sh", script + "\n");
    const std::string line = "cd '" + dir.path() + "' && bash '" + file + "' >'" + dir.file(".out") + "' 2>'" +
                             dir.file(".err") + "' </dev/null";
    const int status = std::system(line.c_str());
    test::CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readText(dir.file(".out")),
                               test::readText(dir.file(".err"))};
    std::filesystem::remove(dir.file(".out"));
    std::filesystem::remove(dir.file(".err"));
    std::filesystem::remove(file);
    return result;
}

// "--rate" as roff writes it.
std::string roffName(std::string_view name) {
    std::string out;
    for (const char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(ManualPage, HelpManualAndCompletionNameTheSameOptions) {
    const std::string help = usageText(), page = manualPage(), completion = bashCompletion();
    // The build's files are the table's own text.
    EXPECT_TRUE(test::sameText(test::readText(kGenerated + "/gaugehost.1"), page));
    EXPECT_TRUE(test::sameText(test::readText(kGenerated + "/gaugehost.bash"), completion));
    for (const OptionEntry& option : optionTable()) {
        const std::string name(option.name);
        EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
        EXPECT_NE(page.find(".B " + roffName(option.name)), std::string::npos) << name;
        EXPECT_NE(completion.find(name), std::string::npos) << name;
        if (!option.range.empty()) {
            EXPECT_NE(help.find(std::string(option.range)), std::string::npos) << name;
            EXPECT_NE(page.find(roffName(option.range)), std::string::npos) << name;
        }
    }
    for (const ExitEntry& exit : exitTable()) EXPECT_NE(page.find(roffName(exit.meaning)), std::string::npos);
}

TEST(ManualPage, FormatsWithoutWarningsAndCompletes) {
    ScratchDirectory dir;
    const auto manual = runBash(dir, "groff -man -Tutf8 -ww -z '" + kGenerated + "/gaugehost.1'");
    EXPECT_EQ(manual.exitCode, 0);
    EXPECT_EQ(manual.err, "");
    struct Case {
        std::string words, cursor, expected;
    };
    const Case cases[] = {
        {"gaugehost --ra", "1", "--rate"},
        {"gaugehost --pr", "1", "--profile|--print-profile"},
        {"gaugehost --frames f", "2", "fr"},               // a folder's name, not the file's beside it
        {"gaugehost --rate 1", "2", ""},                   // a number: nothing to offer
        {"gaugehost --profile my", "2", "my flight.csv"},  // a blank in the name: one word
        {"gaugehost --profile = fi", "3", "file.csv"},     // --profile=fi
        {"gaugehost --frames =", "2", "fr"},               // --frames=
        {"gaugehost --rate = 1", "3", ""},
    };
    std::filesystem::create_directory(dir.file("fr"));
    dir.write("file.csv", "");
    dir.write("my flight.csv", "");
    for (const Case& c : cases) {
        const auto run =
            runBash(dir, "source '" + kGenerated + "/gaugehost.bash'; COMP_WORDS=(" + c.words +
                             "); COMP_CWORD=" + c.cursor + "; _gaugehost; IFS='|'; echo \"${COMPREPLY[*]}\"");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.expected + "\n") << c.words;
        EXPECT_EQ(run.err, "") << c.words;
    }
}

TEST(ManualPage, InstalledWithTheTool) {
    ScratchDirectory dir;
    const auto run = runBash(dir, "'" OXR_CMAKE "' --install '" OXR_BUILD_DIR "' --prefix '" + dir.path() + "/usr'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* file :
         {"usr/bin/gaugehost", "usr/share/man/man1/gaugehost.1", "usr/share/bash-completion/completions/gaugehost"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(file))) << file;
    EXPECT_TRUE(test::sameText(test::readText(dir.file("usr/share/man/man1/gaugehost.1")), manualPage()));
}

// The fenced session after the marker in docs/gaugehost.md: each "$ " line
// run with bash (pipefail: every command of the pipe must end well), its
// output the lines up to the next.
TEST(CommandLine, TheDocsSessionRunsAsWritten) {
    const std::string docs = test::readText(OXR_DOCS_DIR "/gaugehost.md");
    const size_t marker = docs.find("CommandLine.TheDocsSessionRunsAsWritten");
    ASSERT_NE(marker, std::string::npos);
    const size_t start = docs.find("```console\n", marker) + 11, end = docs.find("```\n", start);
    std::istringstream session(docs.substr(start, end - start));
    std::vector<std::pair<std::string, std::string>> commands;
    for (std::string line; std::getline(session, line);) {
        if (line.rfind("$ ", 0) == 0)
            commands.emplace_back(line.substr(2), "");
        else if (!commands.empty())
            commands.back().second += line + "\n";
    }
    ASSERT_GE(commands.size(), 2u);
    ScratchDirectory dir;
    const std::string folder = std::filesystem::path(test::kGaugehostPath).parent_path().string();
    for (const auto& [command, output] : commands) {
        const auto run = runBash(dir, "set -o pipefail; PATH='" + folder + "':$PATH; " + command);
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        EXPECT_EQ(run.err, "") << command;
        EXPECT_TRUE(test::sameText(run.out, output)) << command;
    }
    EXPECT_NE(commands.front().first.find("| gaugehost --profile - --log - "), std::string::npos);
}

// The docs' table of the log names each column of the header, in its order.
TEST(ManualPage, TheDocsDescribeEveryLogColumn) {
    const std::string docs = test::readText(OXR_DOCS_DIR "/gaugehost.md");
    const size_t section = docs.find("\n## The log\n");
    ASSERT_NE(section, std::string::npos);
    const std::string log = docs.substr(section, docs.find("\n## ", section + 1) - section);
    std::string header(kLogHeader), tabled;
    header.pop_back();  // its newline
    for (size_t at = log.find("\n| `"); at != std::string::npos; at = log.find("\n| `", at + 1))
        tabled += (tabled.empty() ? "" : ",") + log.substr(at + 4, log.find('`', at + 4) - at - 4);
    EXPECT_EQ(tabled, header);
    EXPECT_NE(log.find("`" + header + "`"), std::string::npos);
}

}  // namespace
}  // namespace oxr::gaugehost
