/*
 * Sets up four subcommands, parses the arguments and runs the command given. Each Add function
 * binds a subcommand's options to a struct that starts out with the defaults, CLI11 fills the
 * struct during the parse, and the matching Run function turns it into a call of the job.
 * Validators refuse bad numbers and keys while parsing; the Run functions then check what is left,
 * such as - or a terminal in a place that cannot take it. Exceptions from all of this end in
 * RunCommandLine, which turns them into a message on `err` and exit code 1 or 2.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "cli/FormatWords.h"
#include "cli/FramesJob.h"
#include "cli/KeyArgument.h"
#include "cli/PeriodJob.h"
#include "cli/ScrambleBatch.h"
#include "cli/StandardStreams.h"
#include "cli/Usage.h"
#include "cli/WholeNumber.h"
#include "formats/FormatTable.h"
#include "support/Parallel.h"

#ifndef TORVELLE_VERSION
#error "TORVELLE_VERSION must be defined by the build"
#endif

namespace cli {
namespace {

// The top of the signed 64-bit range, although counts are kept unsigned: FrameCount can then add 1
// to the largest count without wrapping round to 0.
constexpr std::uint64_t kLargestCount = std::numeric_limits<std::int64_t>::max();

// Keeps a -j value well inside `unsigned`, the type RunScramble casts it to.
constexpr std::uint64_t kMostJobs = 1024;

// The initial values are the defaults, since CLI11 leaves a member alone when its option is
// absent. The key stays text here: KeyCheck parses it once to refuse a bad one, and RunScramble
// parses it again for its value.
struct ScrambleOptions {
    std::uint64_t Count = 1;
    std::string Key = "1,1";
    std::string OutputDir;
    // Set when the struct is made, before the parse, so that AddScrambleCommand can print the
    // number in the help text.
    std::uint64_t Jobs = ProcessorCount();
    std::string Format;  // a format's name ("png"), or empty for the one the output's name asks for
    std::vector<std::string> Files;
};

struct FramesOptions {
    std::uint64_t Count = 1;
    std::string Key = "1,1";
    std::uint64_t Every = 1;
    std::string Format;  // a format's name ("png"), or empty for the input's
    std::string Input;
    std::string Folder;
};

// Digits only, from `smallest` to the largest count: CLI11 alone would also take "0x10" or
// "1e3", and would call "abc" out of range.
CLI::Validator CountRange(std::uint64_t smallest) {
    // CLI11 takes an empty string as a pass and other text as the reason for refusal. With
    // `smallest` 1, the text 0 parses but fails the comparison, and gets the same message as a
    // word that is no number.
    return CLI::Validator(
        [smallest](std::string& text) -> std::string {
            const auto value = ParseWholeNumber(text, kLargestCount);
            if (value && *value >= smallest) {
                return {};
            }
            return "must be a whole number from " + std::to_string(smallest) + " to " +
                   std::to_string(kLargestCount) + ", not " + text;
        },
        "", "COUNT");
}

CLI::Validator JobsRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The parser is given the upper limit alone, so 0 needs the comparison below to be
            // refused.
            const auto value = ParseWholeNumber(text, kMostJobs);
            if (value && *value >= 1) {
                return {};
            }
            return "must be a whole number from 1 to " + std::to_string(kMostJobs) + ", not " +
                   text;
        },
        "", "N");
}

// A key the map can use: checked while the command line is read, so that a bad one is wrong usage
// with the reason given.
CLI::Validator KeyCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // ParseKey runs for its exception and the key is dropped. The exception has to become
            // returned text, as that is how a CLI11 validator refuses a value; it then counts as a
            // parse error.
            try {
                ParseKey(text);
                return {};
            } catch (const EUsage& error) {
                return error.what();
            }
        },
        "", "A,B");
}

void AddKeyOption(CLI::App& command, std::string& key) {
    command
        .add_option("--key", key,
                    "The map's key: x1 = (x + A y) mod W, then y1 = (y + B x1) mod H; A and B "
                    "from 1 to 9223372036854775807 (default 1,1, the cat map)")
        ->check(KeyCheck())
        ->type_name("A,B");
}

// Unlike --every, a count may be 0, which leaves the picture unmoved.
void AddCountOption(CLI::App& command, std::uint64_t& count, const std::string& what) {
    command.add_option("-n,--count", count, what + " (0 to 9223372036854775807, default 1)")
        ->check(CountRange(0))
        ->type_name("COUNT");
}

// " (note)", or "" without one.
std::string Aside(const std::string& note) {
    return note.empty() ? "" : " (" + note + ")";
}

// --format, taking the name of every format written, in any case: `usual` says what is written
// without it.
void AddFormatOption(CLI::App& command, std::string& format, const std::string& what,
                     const std::string& usual) {
    // IsMember also rewrites the value to the spelling in this list, so PNG on the command line
    // reaches FormatNamed as png. Without the option the text stays empty.
    const std::vector<std::string> names = WrittenNames();
    command
        .add_option("--format", format,
                    what + ": " + Listed(names, " or ") + " (default: " + usual +
                        (ReadOnlyNote().empty() ? "" : "; " + ReadOnlyNote()) + ")")
        ->transform(CLI::IsMember(names, CLI::ignore_case))
        ->type_name(Joined(names, "|"));
}

// Serves both directions: the commands differ in name, summary and options struct, and
// RunCommandLine chooses the direction by which of them was parsed. `app` owns the command
// returned.
CLI::App* AddScrambleCommand(CLI::App& app, const std::string& name, const std::string& summary,
                             ScrambleOptions& options) {
    CLI::App* command = app.add_subcommand(name, summary);
    AddCountOption(*command, options.Count, "Number of iterations");
    AddKeyOption(*command, options.Key);
    command
        ->add_option("--output-dir", options.OutputDir,
                     "Write every input, under its own name, into this folder")
        ->type_name("DIR");
    command
        ->add_option("-j,--jobs", options.Jobs,
                     "Pictures to work on at once with --output-dir (default: the number of "
                     "processors, here " +
                         std::to_string(options.Jobs) + ")")
        ->check(JobsRange())
        ->type_name("N");
    AddFormatOption(*command, options.Format, "Format of OUTPUT",
                    "as OUTPUT's extension says, else the input's");
    // One list takes both forms, because whether it ends in an output depends on --output-dir.
    // PlanOutputs settles that after the parse.
    command
        ->add_option("files", options.Files,
                     "INPUT OUTPUT, or the inputs with --output-dir; " +
                         Listed(ReadTitles(), " or ") + ", written as the output's extension (" +
                         Listed(WrittenExtensions(), ", ") + ") says, else as the input" +
                         Aside(ReadOnlyNote()) +
                         ". - as INPUT reads standard input, - as OUTPUT writes standard output "
                         "(never a terminal)")
        ->required()
        ->type_name("FILE");
    return command;
}

CLI::App* AddFramesCommand(CLI::App& app, FramesOptions& options) {
    CLI::App* command = app.add_subcommand(
        "frames", "Write the picture after 0, K, 2K, ... up to COUNT iterations as " +
                      FrameNamesExample() + " in DIR");
    AddCountOption(*command, options.Count, "Iterations to go through");
    AddKeyOption(*command, options.Key);
    // 0 must not get past the parse, as FrameCount divides by this value.
    command->add_option("--every", options.Every, "Iterations between frames (default 1)")
        ->check(CountRange(1))
        ->type_name("K");
    AddFormatOption(*command, options.Format, "Format of the frames", "the input's");
    // CLI11 fills positional arguments in the order they are added, so the input has to stay ahead
    // of the folder.
    command
        ->add_option("input", options.Input,
                     "The " + Listed(ReadTitles(), " or ") + " picture file (not -)")
        ->required()
        ->type_name("INPUT");
    command
        ->add_option("dir", options.Folder, "Folder for the frames (created when missing; not -)")
        ->required()
        ->type_name("DIR");
    return command;
}

// What the words mean, sizes or a file, is settled after the parse by CheckPeriodQuestion and
// PeriodOf.
struct PeriodOptions {
    std::vector<std::string> Words;
    std::string Key = "1,1";
};

CLI::App* AddPeriodCommand(CLI::App& app, PeriodOptions& options) {
    CLI::App* command = app.add_subcommand(
        "period", "Print how many iterations bring a picture back to itself, in full");
    AddKeyOption(*command, options.Key);
    // A third word is left over and refused by CLI11 as unexpected.
    command
        ->add_option("size", options.Words,
                     "The side N of a square picture, its width W and height H, or a " +
                         Listed(ReadTitles(), " or ") + " file (- reads standard input)")
        ->required()
        ->expected(1, 2)
        ->type_name("N|W H|FILE");
    return command;
}

int RunScramble(const ScrambleOptions& options, Direction direction, std::ostream& err,
                const Terminals& terminals) {
    const auto pairs =
        PlanOutputs(options.Files, options.OutputDir, formats::FormatNamed(options.Format));
    // The whole list is checked before ScrambleAll starts, so a terminal in the last pair stops
    // the run before any picture is scrambled.
    for (const FilePair& pair : pairs) {
        RefuseTerminals(IsStandardStream(pair.Input), IsStandardStream(pair.Output), terminals);
    }
    const auto jobs = static_cast<unsigned>(options.Jobs);
    const MoveRequest request{options.Count, direction, ParseKey(options.Key)};
    // ScrambleAll reports failed jobs by returning false, which becomes exit code 1 without an
    // exception.
    return ScrambleAll(pairs, options.OutputDir, request, err, jobs) ? 0 : 1;
}

int RunFrames(const FramesOptions& options, std::ostream& err, bool errIsTerminal) {
    // Tested before the bar is made and the input opened. As wrong usage it leads to exit code 2.
    if (IsStandardStream(options.Input) || IsStandardStream(options.Folder)) {
        throw EUsage(
            "frames reads a picture file and writes a folder of files, one a frame: - "
            "(standard input or output) is not taken here");
    }
    // The total comes from the same FrameCount that bounds the loop in WriteFrames, so the last
    // update meets it.
    ProgressBar progress(err, errIsTerminal, FrameCount(options.Count, options.Every));
    // Empty for the input's format; otherwise one of the names the option takes.
    const formats::PictureFormat* format = formats::FormatNamed(options.Format);
    WriteFrames(options.Input, options.Folder, options.Count, options.Every, ParseKey(options.Key),
                format, progress, err);
    return 0;
}

int RunPeriod(const PeriodOptions& options, std::ostream& out, const Terminals& terminals) {
    const PeriodQuestion question{options.Words, ParseKey(options.Key)};
    CheckPeriodQuestion(question);  // a bad number is wrong usage, checked before any work
    // Only a lone - makes standard input the picture. The output flag is false because the answer
    // is text, which may go to a terminal.
    RefuseTerminals(options.Words.size() == 1 && IsStandardStream(options.Words[0]), false,
                    terminals);
    // The period is worked out before anything is printed, so `out` stays empty when PeriodOf
    // throws.
    out << PeriodOf(question).ToDecimal() << '\n';
    return 0;
}

// app.exit calls this for errors, but not for --help or --version. The name is the one given to
// the App constructor, which argv[0] does not replace.
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
    return "torvelle-cli: " + std::string(error.what()) + "\nRun " + app->get_name() +
           " --help for more information.\n";
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const Terminals& terminals) {
    CLI::App app{
        "Torvelle scrambles " + Listed(ReadTitles(), " and ") +
            " pictures with the discrete cat map (x, y) -> ((x + y) mod N, (x + 2y) mod N), "
            "and pictures of any shape W x H with its generalisation: x1 = (x + A y) mod W, "
            "then y1 = (y + B x1) mod H, with the key A,B (1,1 unless --key says otherwise).",
        "torvelle-cli"};
    app.set_version_flag("--version", std::string("torvelle-cli ") + TORVELLE_VERSION);
    // At most one: a stray word then reads as an unexpected argument, not a missing command.
    app.require_subcommand(0, 1);
    app.failure_message(FailureMessage);

    // CLI11 keeps references to the members and writes to them during the parse, so these structs
    // must outlive it. Each direction has its own, so that values given to one command cannot show
    // up in the other.
    ScrambleOptions scrambleOptions;
    ScrambleOptions unscrambleOptions;
    FramesOptions framesOptions;
    PeriodOptions periodOptions;
    CLI::App* scramble =
        AddScrambleCommand(app, "scramble", "Apply COUNT iterations of the map", scrambleOptions);
    CLI::App* unscramble = AddScrambleCommand(app, "unscramble", "Undo COUNT iterations of the map",
                                              unscrambleOptions);
    CLI::App* frames = AddFramesCommand(app, framesOptions);
    CLI::App* period = AddPeriodCommand(app, periodOptions);

    try {
        // --help and --version leave this call by an exception too, and the ParseError handler
        // gives them exit code 0.
        app.parse(argc, argv);
        if (scramble->parsed()) {
            return RunScramble(scrambleOptions, Direction::Forward, err, terminals);
        }
        if (unscramble->parsed()) {
            return RunScramble(unscrambleOptions, Direction::Backward, err, terminals);
        }
        if (frames->parsed()) {
            return RunFrames(framesOptions, err, terminals.Err);
        }
        if (period->parsed()) {
            return RunPeriod(periodOptions, out, terminals);
        }
        // Reached when the parse succeeds without a subcommand, which the minimum of 0 above
        // allows. The help goes to `err` here because nobody asked for it.
        err << "torvelle-cli: Give a command\n" << app.help();
        return 2;
    } catch (const CLI::ParseError& error) {
        // Prints help and version on `out` and errors on `err`. CLI11 has a different code for
        // each kind of error, so whatever is not 0 is folded into 2.
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : 2;
    } catch (const EUsage& error) {
        err << "torvelle-cli: " << error.what() << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        err << "torvelle-cli: Not enough memory for this picture\n";
        return 1;
    } catch (const std::exception& error) {
        // This handler has to stay last: CLI::ParseError and std::bad_alloc derive from
        // std::exception, and would otherwise end here with the wrong message or exit code.
        err << "torvelle-cli: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace cli
