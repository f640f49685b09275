// gaugehost as a command-line tool: the option forms users write, the
// messages that say what to do (word for word), the standard streams as
// profile and log, the exact frame limits and the progress bar on a
// terminal. Every run is in a scratch folder of the test's own.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/tool_error.h"
#include "gaugehost/desk_plan.h"
#include "gaugehost/flight_run.h"
#include "gaugehost/options.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

const std::string kColumns =
    "time, engines, flow1 to flow4, speed, speed2, fuel1 to fuel3, var<token>, elec_fail and click";

struct ShellRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs a shell script in `dir`, $GH standing for gaugehost and $M for the
// built module and bezel; its stdout and stderr captured apart.
ShellRun runShell(const ScratchDirectory& dir, const std::string& script) {
    ScratchDirectory captures;
    const std::string file = captures.write("script.sh", script + "\n");
    // The build's paths hold no blanks, so $M splits into its four words.
    const std::string line = "cd '" + dir.path() + "' && GH='" + test::kGaugehostPath + "' M='--module " +
                             test::kModulePath + " --bitmap " + test::kBezelPath + "' timeout -s KILL 120 sh '" + file +
                             "' >'" + captures.file("out") + "' 2>'" + captures.file("err") + "' </dev/null";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readText(captures.file("out")),
            test::readText(captures.file("err"))};
}

std::string replaced(std::string text, const std::string& mark, const std::string& with) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
    return text;
}

// A 24-bit .bmp of `side` x `side` grey pixels, for sheets of many frames.
std::string smallBitmap(int32_t side) {
    const int32_t rowBytes = (side * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + static_cast<uint32_t>(rowBytes * side);
    std::string bmp = "BM";
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(size, 4), put(0, 4), put(54, 4);
    put(40, 4), put(static_cast<uint32_t>(side), 4), put(static_cast<uint32_t>(side), 4), put(1, 2), put(24, 2);
    put(0, 4), put(static_cast<uint32_t>(rowBytes * side), 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    bmp += std::string(static_cast<size_t>(rowBytes * side), '\x80');
    return bmp;
}

// Each message the command line and the profile can get, word for word,
// with its exit status: 2 for usage, 1 for input.
TEST(CommandLine, MessagesSayWhatToDo) {
    struct Case {
        const char* what;
        std::string script;  // %D: the scratch folder
        int exitCode;
        std::string err;
    };
    const std::string stdinProfile = "$GH $M --profile - < p.csv";
    const Case cases[] = {
        {"a slip in an option", "$GH --rat 18", 2, "unknown option --rat (did you mean --rate?)"},
        {"the start of an option", "$GH --sh s.png", 2, "unknown option --sh (did you mean --sheet?)"},
        {"nothing near", "$GH --frobnicate", 2, "unknown option --frobnicate (see --help)"},
        {"capitals in an option", "$GH --RATE 18", 2, "unknown option --RATE (did you mean --rate?)"},
        {"a bare profile", "$GH flight.csv", 2,
         "flight.csv: not an option (options start with --); a profile is given with --profile"},
        {"a bare module", "$GH m.so", 2,
         "m.so: not an option (options start with --); a module is given with --module"},
        {"an option after --", "$GH -- --rate", 2, "--rate: an argument after -- (gaugehost takes options only)"},
        {"--opt=value read as --opt value", "$GH --rate=fast", 2, "--rate: not a number: \"fast\""},
        {"an empty =value", "$GH --every=", 2, "--every: an empty value"},
        {"a value for a flag", "$GH --version=2", 2, "--version takes no value"},
        {"- for the PNG", "$GH $M --png -", 2,
         "--png -: only --log writes to standard output; name a file (./- for one named -)"},
        {"- for the frames", "$GH $M --frames=-", 2,
         "--frames -: only --log writes to standard output; name a folder (./- for one named -)"},
        {"- for the bitmap", "$GH --bitmap - < /dev/null", 2,
         "--bitmap -: only --profile reads standard input; name a file (./- for one named -)"},
        {"semicolons", "printf 'time;speed\\n0;1\\n' > p.csv && " + stdinProfile, 1,
         "standard input:1: fields are separated by commas, not semicolons: \"time;speed\""},
        {"tabs", "printf 'time\\tspeed\\n0\\t1\\n' > p.csv && " + stdinProfile, 1,
         "standard input:1: fields are separated by commas, not tabs: \"time\\x09speed\""},
        {"a quoted header", "printf '\"time\",\"speed\"\\n0,1\\n' > p.csv && " + stdinProfile, 1,
         "standard input:1: a quoted field, \"\\x22time\\x22\": quotes are not read, write the field without them"},
        {"UTF-16 from Notepad", "printf '\\377\\376t\\000i\\000m\\000e\\000\\n\\000' > p.csv && " + stdinProfile, 1,
         "standard input:1: the file is UTF-16: save it as UTF-8 or ANSI"},
        {"an unknown column", "printf 'time,sped\\n0,1\\n' > p.csv && " + stdinProfile, 1,
         "standard input:1: unknown column \"sped\" (did you mean speed?); the columns are " + kColumns},
        {"capitals", "printf 'time,FLOW1\\n0,1\\n' > p.csv && " + stdinProfile, 1,
         "standard input:1: unknown column \"FLOW1\": column names are lower case (flow1)"},
        {"a comma at the header's end", "printf 'time,speed,\\n0,1,\\n' > p.csv && " + stdinProfile, 1,
         "standard input:1: an empty column (a comma at the end of the header?)"},
        {"one field", "printf 'time,speed\\n0\\n' > p.csv && " + stdinProfile, 1,
         "standard input:2: 1 field where the header has 2"},
        {"the sheet's pixels", "$GH $M --every 1 --sheet s.png --scale 4", 1,
         "--sheet: a contact sheet of 10272 x 6588 pixels (341 frames), more than the limit of 33554432 pixels; "
         "--every 2.08 or more would fit"},
        {"the sheet's pixels, one frame past", "$GH $M --every 2.07 --sheet s.png --scale 4", 1,
         "--sheet: a contact sheet of 7072 x 4812 pixels (166 frames), more than the limit of 33554432 pixels; "
         "--every 2.08 or more would fit"},
        {"frame files, one past",
         "printf 'time\\n0\\n1000\\n' > p.csv && $GH $M --profile p.csv --rate 20 --every 0.1 --frames fr", 1,
         "--frames: 10001 frames at --every 0.1, more than the limit of 10000; --every 0.101 or more would fit"},
        {"frames on a sheet, one past",
         "printf 'time\\n0\\n86400\\n' > p.csv && $GH $M --profile p.csv --rate 0.1 --every 21.09375 --sheet s.png", 1,
         "--sheet: 4097 frames at --every 21.09375, more than the limit of 4096 on a sheet; --every 21.1 or more would "
         "fit"},
        {"updates, one past", "printf 'time\\n0\\n20000\\n' > p.csv && $GH $M --profile p.csv --rate 500", 1,
         "p.csv:3: the flight takes 10000001 updates at 500 per second, more than the limit of 10000000"},
        {"a module not beside a copied gaugehost", "cp \"$GH\" ./gh && ./gh", 1,
         "cannot load module %D/OXR.Frugalyzer.so: No such file or directory (looked for beside gaugehost; name the "
         "module with --module FILE)"},
        {"standard output as the log's file", "$GH $M --log /dev/stdout > o.csv", 2,
         "--log /dev/stdout: the same file as standard output; --log - writes the log there"},
        {"standard input as the log's file", "printf 'time\\n0\\n' > p.csv && $GH $M --profile - --log p.csv < p.csv",
         2, "--log p.csv: the same file as --profile /dev/stdin"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const ShellRun run = runShell(dir, c.script);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, "gaugehost: " + replaced(c.err, "%D", dir.path()) + "\n") << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

TEST(CommandLine, HelpWinsAndVersionAndOptionForms) {
    ScratchDirectory dir;
    for (const char* arguments : {"--help --rate -1", "--frobnicate -h", "--rate=x --help=1", "flight.csv --help"}) {
        const ShellRun run = runShell(dir, std::string("$GH ") + arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.err;
        EXPECT_EQ(run.out.rfind("usage: gaugehost [options]\n", 0), 0u) << arguments;
        EXPECT_EQ(run.err, "") << arguments;
    }
    const ShellRun version = runShell(dir, "$GH --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "gaugehost 1.2.0\nmodule OXR.Frugalyzer 1.2.0 (gauge layout 610)\n");
    // --opt=value, --opt value and -- before nothing all fly the same flight.
    const ShellRun forms = runShell(dir,
                                    "printf 'time,flow1\\n0,4\\n1,6\\n' > p.csv && $GH $M --profile=p.csv --rate=4 "
                                    "--log=a.csv && $GH $M --profile p.csv --rate 4 --log b.csv -- && cmp a.csv b.csv");
    EXPECT_EQ(forms.exitCode, 0) << forms.err;
}

TEST(CommandLine, HelpListsRangesColumnsExitCodesAndTheDocs) {
    ScratchDirectory dir;
    const std::string help = runShell(dir, "$GH --help").out;
    for (const char* part :
         {"0.1 to 1000 per second; default: 18", "1 to 16, whole; default: 1", "0.001 to 1e9 seconds; default: 10",
          "Profile columns: time, engines, flow1 to flow4", "(see --help-profile)", "Exit status:\n  0  ",
          "\n  1  bad input", "\n  2  a bad command line", "--rate=18; -- ends the options"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(help.substr(help.size() - std::string("docs/gaugehost.md\n").size()), "docs/gaugehost.md\n");
    const ShellRun profile = runShell(dir, "$GH --help-profile");
    EXPECT_EQ(profile.exitCode, 0);
    for (const std::string& text : {help, profile.out})
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    EXPECT_NE(profile.out.find("flow1 to flow4   each engine's fuel flow, gallons per hour"), std::string::npos);
}

TEST(CommandLine, StandardStreamsAsProfileAndLog) {
    ScratchDirectory dir;
    // The profile from a pipe and the log to one: the same log as from files.
    const ShellRun piped =
        runShell(dir,
                 "$GH --print-profile > p.csv && $GH $M --profile p.csv --log file.csv && "
                 "$GH --print-profile | $GH $M --profile - --log - > piped.csv && cmp file.csv piped.csv");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    // With --log -, stdout is the CSV alone; the summary of the other outputs is on stderr.
    const ShellRun alone = runShell(dir, "$GH $M --log - --png x.png > alone.csv && cmp file.csv alone.csv");
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.err, "gaugehost: built-in profile, text in Liberation Mono Regular 22 px\n  wrote x.png\n");
    // A pipe named as the log (bash's >(...) names one /dev/fd/63).
    const ShellRun named =
        runShell(dir, "{ $GH $M --log /dev/fd/3 3>&1 >/dev/null; } | cat > fd.csv && cmp file.csv fd.csv");
    EXPECT_EQ(named.exitCode, 0) << named.err;
}

TEST(CommandLine, AReaderThatStopsEndsARunWithNothingElseToWrite) {
    ScratchDirectory dir;
    // As filters do: `| head -1` ends the run, quietly and with status 0...
    for (const char* log : {"", " --log -"}) {
        const ShellRun run =
            runShell(dir, std::string("{ $GH $M --rate 1000") + log + "; echo $? > status; } | head -1");
        EXPECT_EQ(run.err, "") << log;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << log;
        EXPECT_EQ(test::readText(dir.file("status")), "0\n") << log;
    }
    // ...but not when another output would be left unwritten: that is a failure, and nothing is written.
    const ShellRun run = runShell(dir, "{ $GH $M --rate 1000 --log - --png x.png; echo $? > status; } | head -1");
    EXPECT_EQ(run.err, "gaugehost: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(test::readText(dir.file("status")), "1\n");
    EXPECT_EQ(dir.listing(), "status\n");
}

// The frame count is the frames that would be written, at each limit and one past it.
TEST(CommandLine, FrameLimitsAreExact) {
    const auto updatesOver = [](double seconds, double rate) {
        return static_cast<int64_t>(std::floor(seconds * rate + 1e-9)) + 1;
    };
    struct Case {
        double seconds, rate, every;
        int64_t frames;
    };
    const Case cases[] = {
        {999.9, 20, 0.1, 10'000},                 // the frame files' limit
        {1000, 20, 0.1, 10'001},                  //   and one past
        {86400 - 21.09375, 0.1, 21.09375, 4096},  // the sheet's
        {86400, 0.1, 21.09375, 4097},             //   and one past
        {86400, 18, 21.09375, 4097},              // the last update on a frame time draws no second frame
        {5, 1, 2, 4},                             // 0, 2, 4 and the last update's at 5
        {1, 10, 0.001, 11},                       // never more than one frame per update
        {0, 18, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameCount(c.rate, c.every, updatesOver(c.seconds, c.rate)), c.frames)
            << c.seconds << " s at " << c.rate << " every " << c.every;

    // The plan takes a run at each limit, without flying it.
    ScratchDirectory dir;
    dir.write("tiny.bmp", smallBitmap(2));
    dir.write("tenk.csv", "time\n0\n999.9\n");
    dir.write("sheet.csv", "time\n0\n86378.90625\n");
    Options frames;
    frames.modulePath = test::kModulePath;
    frames.profilePath = dir.file("tenk.csv");
    frames.rate = 20;
    frames.every = 0.1;
    frames.framesDir = dir.file("fr");
    EXPECT_EQ(planDesk(frames).frames, 10'000);
    Options sheet;
    sheet.modulePath = test::kModulePath;
    sheet.bitmapPath = dir.file("tiny.bmp");
    sheet.profilePath = dir.file("sheet.csv");
    sheet.rate = 0.1;
    sheet.every = 21.09375;
    sheet.sheetPath = dir.file("s.png");
    EXPECT_EQ(planDesk(sheet).frames, 4096);
    // The --every a count's message names fits, and the value one step
    // below it in its three digits does not.
    dir.write("over.csv", "time\n0\n1000\n");
    frames.profilePath = dir.file("over.csv");
    frames.every = 0.101;
    EXPECT_LE(planDesk(frames).frames, 10'000);
    frames.every = 0.100;
    EXPECT_THROW(planDesk(frames), tools::ToolError);
    dir.write("day.csv", "time\n0\n86400\n");
    sheet.profilePath = dir.file("day.csv");
    sheet.every = 21.1;
    EXPECT_LE(planDesk(sheet).frames, 4096);
    sheet.every = 21.0;
    EXPECT_THROW(planDesk(sheet), tools::ToolError);
    // The sheet at the pixel limit's --every is drawn.
    const ShellRun fits = runShell(dir, "$GH $M --every 2.08 --sheet s.png --scale 4 --log l.csv");
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
}

// What a terminal shows at the end of a byte stream: carriage returns and
// line feeds followed, each line's trailing blanks and the blank lines at
// the end dropped.
std::string finalScreen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (const char c : bytes) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            std::string& line = lines.back();
            if (line.size() <= column) line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    std::string screen;
    for (std::string& line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        screen += line + "\n";
    }
    while (screen.size() >= 2 && screen.substr(screen.size() - 2) == "\n\n") screen.pop_back();
    return screen;
}

// Runs gaugehost with stdout and stderr on one pseudo-terminal; every byte
// it wrote there. With `logFifo`, a FIFO that the run's --log names, the log
// is read only once the bar is on the terminal: the run waits on its log
// meanwhile, so the bar is seen however fast the machine.
std::string onTerminal(const std::vector<std::string>& arguments, int* exitCode, const std::string& logFifo = "",
                       bool interruptAtBar = false) {
    int log = logFifo.empty() ? -1 : open(logFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(test::kGaugehostPath.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string bytes;
    char chunk[4096];
    while (terminal >= 0 || log >= 0) {
        const bool barSeen = bytes.find('%') != std::string::npos;
        if (barSeen && interruptAtBar) {
            kill(child, SIGINT);  // as Ctrl-C would, while the bar is on the screen
            interruptAtBar = false;
        }
        pollfd watched[2] = {{terminal, POLLIN, 0}, {barSeen || logFifo.empty() ? log : -1, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;  // EINTR
        if (watched[0].revents != 0) {
            const ssize_t got = read(terminal, chunk, sizeof chunk);
            if (got > 0) bytes.append(chunk, static_cast<size_t>(got));
            if (got <= 0 && !(got < 0 && errno == EINTR)) close(terminal), terminal = -1;  // EIO: all closed
        }
        if (watched[1].revents != 0) {
            const ssize_t got = read(log, chunk, sizeof chunk);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) close(log), log = -1;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return bytes;
}

TEST(CommandLine, TheProgressBarIsGoneBeforeAnyOtherLine) {
    ScratchDirectory dir;
    int exitCode = -1;
    // With a log: the bar on the terminal while the flight runs, then only the summary.
    ASSERT_EQ(mkfifo(dir.file("log").c_str(), 0600), 0);
    const std::string logged =
        onTerminal({"--module", test::kModulePath, "--bitmap", test::kBezelPath, "--log", dir.file("log")}, &exitCode,
                   dir.file("log"));
    EXPECT_EQ(exitCode, 0) << logged;
    EXPECT_NE(logged.find("%"), std::string::npos) << "no bar was drawn";
    EXPECT_EQ(finalScreen(logged), "gaugehost: built-in profile, text in Liberation Mono Regular 22 px\n  wrote " +
                                       dir.file("log") + " (6121 updates)\n");
    // A module that draws complaints: each warning starts on a clean line.
    const std::string warned = onTerminal({"--module", MISBEHAVING_GAUGE_UNREGISTERED_READS, "--bitmap",
                                           test::kBezelPath, "--rate", "100", "--log", dir.file("w.csv")},
                                          &exitCode);
    EXPECT_EQ(exitCode, 0) << warned;
    const std::string screen = finalScreen(warned);
    EXPECT_NE(screen.find("gaugehost: warning: "), std::string::npos) << screen;
    for (size_t start = 0; start < screen.size(); start = screen.find('\n', start) + 1)
        EXPECT_TRUE(screen.compare(start, 11, "gaugehost: ") == 0 || screen.compare(start, 8, "  wrote ") == 0)
            << screen;
    // Interrupted while the bar is drawn: the bar is blanked before the run ends by the signal.
    ASSERT_EQ(mkfifo(dir.file("held").c_str(), 0600), 0);
    const std::string interrupted =
        onTerminal({"--module", test::kModulePath, "--bitmap", test::kBezelPath, "--log", dir.file("held")}, &exitCode,
                   dir.file("held"), true);
    EXPECT_NE(interrupted.find("%"), std::string::npos) << "no bar was drawn";
    EXPECT_EQ(finalScreen(interrupted).find('%'), std::string::npos) << finalScreen(interrupted);
    // The update lines on the same terminal are the progress: no bar among them.
    const std::string lines =
        onTerminal({"--module", test::kModulePath, "--bitmap", test::kBezelPath, "--rate", "20"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(lines.find("%"), std::string::npos);
    EXPECT_EQ(finalScreen(lines).find('['), std::string::npos);
}

}  // namespace
}  // namespace oxr::gaugehost
