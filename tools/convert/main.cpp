// quillmarsh-convert: converts textures to bitmaps and back from the command
// line, exactly as the main window does with default file names.

#include "engine/bmp_to_texture.h"
#include "engine/file_locations.h"
#include "engine/formats.h"
#include "engine/path_helpers.h"
#include "engine/remap_conversion.h"
#include "engine/texture_to_bmp.h"
#include "picture_import/picture_decoder.h"
#include "platform/drives.h"
#include "quillmarsh/version.h"
#include "tools/convert/check.h"
#include "tools/convert/console_host.h"
#include "tools/convert/input_names.h"
#include "tools/convert/standard_output.h"
#include "tools/convert/watch.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: quillmarsh-convert to-bmp [-p FILE] [EXISTING] [-0] -o FOLDER [--] TEXTURE...\n"
    "       quillmarsh-convert to-texture [-p FILE] [EXISTING] [-0] -o FOLDER [--] BITMAP...\n"
    "       quillmarsh-convert to-texture --remap [-p FILE] [EXISTING] [-0] -o FOLDER [--] PICTURE...\n"
    "       quillmarsh-convert check [--remap] [-p FILE] [-0] [--] FILE...\n"
    "       quillmarsh-convert -h | --help | --version\n"
    "       quillmarsh-convert watch [--remap] [-p FILE] -o FOLDER [--] BITMAP_OR_FOLDER...\n"
    "\n"
    "to-bmp      writes FOLDER/<texture name>.BMP for each texture, coloured with the\n"
    "            palette\n"
    "to-texture  writes FOLDER/<bitmap name up to its second dot> for each bitmap:\n"
    "            plane.xaf.BMP gives plane.xaf, plane.BMP stays plane.BMP; it keeps\n"
    "            the bitmap's indices and warns when its colours differ from the palette\n"
    "  --remap   reads any 256 x 256 BMP or PNG and gives each pixel the palette\n"
    "            index of its colour, or of the nearest colour (counted in a warning)\n"
    "            fully transparent pixels take the colour under them (warned of too)\n"
    "check       writes nothing; prints for each file whether it is accepted or\n"
    "            refused and why, what to do, and a bitmap's colours against the palette\n"
    "            and, when they would not come through intact, what --remap would give\n"
    "  --remap   judges each file as to-texture --remap would convert it\n"
    "\n"
    "-o, --out FOLDER      the folder to write into; it must exist\n"
    "-p, --palette FILE    the palette (default: the pal.bin --version names)\n"
    "EXISTING              what becomes of an output file that exists already\n"
    "                      (default: replaced)\n"
    "  -n, --no-clobber    keep it and skip the input, saying so on standard error\n"
    "                      (not a problem for the exit status)\n"
    "  -b, --backup        keep it as NAME~, replacing an older NAME~\n"
    "-                     among the inputs: the names on standard input, one per\n"
    "  -0                  line, or separated by NUL bytes (find ... -print0);\n"
    "                      a file named - is ./-\n"
    "--                    ends the options: a name after it may begin with -\n"
    "                      (-x.xaf); any other argument beginning with - is an option\n"
    "\n"
    "watch       converts each bitmap written or replaced later under the paths\n"
    "            given (a folder: its *.bmp files, not its subfolders') into\n"
    "            FOLDER once its save is finished, as to-texture (with --remap,\n"
    "            to-texture --remap) converts it, and prints the same lines;\n"
    "            nothing there at its start is converted. It runs until Ctrl+C\n"
    "            or SIGTERM, which end it with status 0\n"
    "\n"
    "Written files are printed on standard output, problems on standard error.\n"
    "Exit status: 0 all converted, 1 some file had a problem, 2 usage error;\n"
    "check: 0 when every file would convert with its colours intact, 1 otherwise.\n"
    "check --remap: 0 when every picture would remap exactly, 1 otherwise.\n";

// The version, and the palette to-bmp uses when given none.
int PrintVersion()
{
    const std::string palette = FindFileLocations(FolderOf(ExePath())).paletteFile;
    std::cout << "quillmarsh-convert " << kQuillmarshVersion << "\n"
              << "Palette: " << platform::Drives().ToNative(palette).value_or(palette) << "\n";
    return 0;
}

int UsageError(const std::string& problem)
{
    // The synopsis only: the whole help would push the problem off the screen.
    const std::string_view usage(kUsage);
    std::cerr << "quillmarsh-convert: " << problem << "\n" << usage.substr(0, usage.find("\n\n") + 1)
              << "Try 'quillmarsh-convert --help' for more information.\n";
    return 2;
}

// A native path given by the user, in the program's path form.
std::optional<std::string> ProgramPathOf(const std::string& nativePath)
{
    static const std::filesystem::path workingFolder = [] {
        std::error_code gone; // a removed working folder leaves only absolute paths usable
        return std::filesystem::current_path(gone);
    }();
    // An absolute path, as a long batch's names mostly are, needs no joining.
    const std::filesystem::path given(nativePath);
    return platform::Drives().FromNative(given.is_absolute() ? nativePath : (workingFolder / given).string());
}

// The palette named by --palette, else the one the program finds for itself.
std::optional<std::string> PalettePathOf(const std::optional<std::string>& given)
{
    return given ? ProgramPathOf(*given) : FindFileLocations(FolderOf(ExePath())).paletteFile;
}

std::string AsGiven(const std::optional<std::string>& given, const std::string& programPath)
{
    return given ? *given : platform::Drives().ToNative(programPath).value_or(programPath);
}

struct Arguments {
    enum class Command { ToBmp, ToTexture, Check } command;
    std::string out;
    std::optional<std::string> palette;
    bool remap = false;
    bool nulSeparated = false;
    ConsoleHost::ExistingTargets existing = ConsoleHost::ExistingTargets::Replace;
    std::vector<std::string> inputs;
    bool watch = false; // converts as to-texture, each later save of the inputs
};

// The command's options and inputs, or the usage error that ends the run.
std::variant<Arguments, int> ParseArguments(int argc, char** argv)
{
    Arguments args;
    const std::string command = argv[1];
    if (command == "to-bmp")
        args.command = Arguments::Command::ToBmp;
    else if (command == "to-texture")
        args.command = Arguments::Command::ToTexture;
    else if (command == "check")
        args.command = Arguments::Command::Check;
    else if (command == "watch") {
        args.command = Arguments::Command::ToTexture;
        args.watch = true;
    }
    else
        return UsageError("unknown command '" + command + "'");
    const bool converting = args.command != Arguments::Command::Check;

    bool optionsDone = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is the names on standard input; after "--" a name may begin with "-".
        if (optionsDone || arg == InputNames::kFromStandardInput || !arg.starts_with("-")) {
            args.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        // --out=FOLDER and --palette=FILE, as GNU tools take them.
        std::optional<std::string> attached;
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            attached = arg.substr(equals + 1);
            arg.resize(equals);
        }
        const std::string option = arg == "-o" ? "--out" : arg == "-p" ? "--palette" : arg == "-n" ? "--no-clobber"
            : arg == "-b" ? "--backup" : arg;
        const bool takesValue = option == "--palette" || (option == "--out" && converting);
        // Not taken for a file: a mistyped option would otherwise be "not found" at best.
        const auto unknown = [&] {
            return UsageError("unknown option '" + std::string(argv[i]) + "' for " + command
                + " (a file whose name begins with - goes after --)");
        };
        // Each save replaces the texture of the one before; no names come on standard input.
        if (args.watch && (option == "-0" || option == "--no-clobber" || option == "--backup"))
            return unknown();
        if (attached && !takesValue)
            return unknown();
        if (takesValue) {
            if (!attached && i + 1 >= argc)
                return UsageError(arg + " needs a value");
            (option == "--out" ? args.out : args.palette.emplace()) = attached ? *attached : argv[++i];
        } else if (option == "-0") {
            args.nulSeparated = true;
        } else if (option == "--remap" && args.command != Arguments::Command::ToBmp) {
            args.remap = true;
        } else if (converting && (option == "--no-clobber" || option == "--backup")) {
            const auto chosen = option == "--backup" ? ConsoleHost::ExistingTargets::Backup
                                                     : ConsoleHost::ExistingTargets::NoClobber;
            if (args.existing != ConsoleHost::ExistingTargets::Replace && args.existing != chosen)
                return UsageError("--no-clobber and --backup cannot be used together");
            args.existing = chosen;
        } else {
            return unknown();
        }
    }
    if (converting && args.out.empty())
        return UsageError("no --out folder given");
    if (args.inputs.empty())
        return UsageError("no input files given");
    if (const std::optional<std::string> problem = InputNamesProblem(args.inputs, args.nulSeparated))
        return UsageError(*problem);
    return args;
}

int NoImageLibrary()
{
    std::cerr << "quillmarsh-convert: this build cannot remap colours: it was built without an image library\n";
    return 2;
}

// The bitmaps and folders `watch` is given, or the usage error for one that is not there.
std::variant<std::vector<WatchedPath>, int> WatchedPathsOf(const std::vector<std::string>& inputs)
{
    std::vector<WatchedPath> paths;
    for (const std::string& input : inputs) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(input, error);
        const bool folder = std::filesystem::is_directory(status);
        if (!std::filesystem::exists(status))
            return UsageError("'" + input + "' does not exist");
        if (!folder && !std::filesystem::is_regular_file(status))
            return UsageError("'" + input + "' is neither a file nor a folder");
        const std::optional<std::string> path = ProgramPathOf(input);
        if (!path)
            return UsageError("'" + input + "' cannot be used: it is relative to a removed folder, or a name in it "
                                            "contains a backslash");
        paths.push_back({input, *path, folder});
    }
    return paths;
}

// quillmarsh-convert check [--remap] [--palette FILE] [-0] FILE...
int CheckCommand(const Arguments& args, InputNames& inputs)
{
    const std::optional<std::string> palette = PalettePathOf(args.palette);
    if (!palette)
        return UsageError("--palette '" + *args.palette + "' cannot be opened");
    CheckSettings settings{*palette, AsGiven(args.palette, *palette)};
    // The image library is opened only for the first picture that needs it.
    const std::unique_ptr<PictureDecoder> decoder = MakePictureDecoder();
    std::optional<RemapConversion> remap;
    if (decoder)
        settings.remap = &remap.emplace(*decoder);
    if (args.remap) {
        if (!decoder)
            return NoImageLibrary();
        if (!LoadPaletteForRemap(*remap, settings.palettePath, settings.paletteAsGiven, std::cerr))
            return FinishStandardOutput(1);
        settings.asRemap = true;
    }
    return FinishStandardOutput(RunCheck(inputs, settings, ProgramPathOf, std::cout, std::cerr));
}

int Run(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return FinishStandardOutput(0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return FinishStandardOutput(PrintVersion());
    if (argc < 2)
        return UsageError("no command given");

    std::variant<Arguments, int> parsed = ParseArguments(argc, argv);
    if (const int* usageError = std::get_if<int>(&parsed))
        return *usageError;
    Arguments& args = std::get<Arguments>(parsed);
    std::vector<WatchedPath> watched;
    if (args.watch) {
        std::variant<std::vector<WatchedPath>, int> paths = WatchedPathsOf(args.inputs);
        if (const int* usageError = std::get_if<int>(&paths))
            return *usageError;
        watched = std::move(std::get<std::vector<WatchedPath>>(paths));
    }
    if (args.nulSeparated)
        ReadStandardInputAsBytes();
    InputNames inputs(std::move(args.inputs), args.nulSeparated ? '\0' : '\n', std::cin);
    if (args.command == Arguments::Command::Check)
        return CheckCommand(args, inputs);

    std::error_code error;
    const std::optional<std::string> outFolder = ProgramPathOf(args.out);
    if (!std::filesystem::is_directory(args.out, error) || !outFolder)
        return UsageError("--out '" + args.out + "' is not a folder");

    EngineContext context;
    if (args.palette) {
        const std::optional<std::string> palette = ProgramPathOf(*args.palette);
        if (!palette)
            return UsageError("--palette '" + *args.palette + "' cannot be opened");
        context.PalettePath = *palette;
    } else {
        context.PalettePath = FindFileLocations(FolderOf(ExePath())).paletteFile;
    }

    std::unique_ptr<PictureDecoder> decoder;
    std::optional<RemapConversion> remap;
    if (args.remap) {
        decoder = MakePictureDecoder();
        if (!decoder)
            return NoImageLibrary();
        remap.emplace(*decoder);
        // Said once for the batch, not once a picture: none could be converted.
        if (!LoadPaletteForRemap(*remap, context.PalettePath, AsGiven(args.palette, context.PalettePath), std::cerr))
            return FinishStandardOutput(1);
    }

    ConsoleHost host(args.out, std::cout, std::cerr, args.existing);
    // The bitmaps' colour tables are compared with the palette; without one, nothing stops.
    if (args.command == Arguments::Command::ToTexture && !remap) {
        std::optional<std::vector<std::uint8_t>> palette =
            ReadPaletteForComparison(context.PalettePath, AsGiven(args.palette, context.PalettePath), std::cerr);
        if (palette)
            host.ComparePalettesWith(std::move(*palette), FileNameOf(context.PalettePath));
    }
    ConversionBuffers buffers; // one set for the whole batch: a file costs no allocation
    const auto convert = [&](const std::string& input, const std::string& path) {
        host.BeginInput(input, path);
        if (args.command == Arguments::Command::ToBmp) {
            TextureToBmpWith(buffers, path, *outFolder, context, host);
        } else if (remap) {
            const RemapOutcome outcome = remap->Convert(path, *outFolder, context, host);
            if (outcome.written && !host.skipped())
                for (const std::string& warning : RemapWarnings(outcome))
                    host.Warn(warning);
        } else
            BmpToTextureWith(buffers, path, *outFolder, context, host);
    };
    if (args.watch) {
        return FinishStandardOutput(WatchForSaves(watched, [&](const std::string& input, const std::string& path) {
            convert(input, path);
            std::cout.flush(); // a script reading the list learns of each texture as it is written
        }, std::cerr));
    }
    while (const std::optional<std::string> input = inputs.Next()) {
        if (const std::optional<RefusedName> refused = RefusalOf(*input)) {
            host.BeginInput(refused->shown);
            host.Report(refused->reason);
            continue;
        }
        const std::optional<std::string> path = ProgramPathOf(*input);
        if (!path) {
            host.BeginInput(*input);
            host.Report("This path cannot be used: it is relative to a removed folder, or a name in it contains a backslash");
            continue;
        }
        convert(*input, *path);
    }
    return FinishStandardOutput(host.anyMessage() ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // Out of memory, say: one line and a failure status, not an abort.
        std::cerr << "quillmarsh-convert: " << error.what() << "\n";
        return 1;
    }
}
