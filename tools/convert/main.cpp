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
#include "tools/convert/options.h"
#include "tools/convert/standard_output.h"
#include "tools/convert/watch.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// --help before its option lines, which the table of options gives.
constexpr char kSynopsisAndCommands[] =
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
    "\n";

// --help after its option lines.
constexpr char kWatchAndStatus[] =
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

int PrintUsage()
{
    std::cout << kSynopsisAndCommands << HelpOptionLines() << kWatchAndStatus;
    return 0;
}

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
    const std::string_view usage(kSynopsisAndCommands);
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
    // An absolute path, as a long batch's names mostly are, needs no joining,
    // nor the parsing into elements a join takes.
#ifdef _WIN32
    const bool absolute = std::filesystem::path(nativePath).is_absolute();
#else
    const bool absolute = nativePath.starts_with('/');
#endif
    if (absolute)
        return platform::Drives().FromNative(nativePath);
    return platform::Drives().FromNative((workingFolder / nativePath).string());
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
    Command command;
    std::string out;
    std::optional<std::string> palette;
    bool remap = false;
    bool nulSeparated = false;
    ConsoleHost::ExistingTargets existing = ConsoleHost::ExistingTargets::Replace;
    std::vector<std::string> inputs;
};

// The command's options and inputs, or the usage error that ends the run.
std::variant<Arguments, int> ParseArguments(int argc, char** argv)
{
    std::variant<CommandLine, std::string> parsed = ParseCommandLine({argv + 1, argv + argc});
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        return UsageError(*problem);
    CommandLine& line = std::get<CommandLine>(parsed);
    Arguments args;
    args.command = line.command;
    args.inputs = std::move(line.inputs);
    for (GivenOption& given : line.options) {
        switch (given.option->id) {
        case OptionId::Out: args.out = std::move(given.value); break;
        case OptionId::Palette: args.palette = std::move(given.value); break;
        case OptionId::Remap: args.remap = true; break;
        case OptionId::NoClobber: args.existing = ConsoleHost::ExistingTargets::NoClobber; break;
        case OptionId::Backup: args.existing = ConsoleHost::ExistingTargets::Backup; break;
        case OptionId::NulSeparated: args.nulSeparated = true; break;
        // Never among a command's options: names, or given alone.
        case OptionId::StandardInput:
        case OptionId::EndOfOptions:
        case OptionId::Help:
        case OptionId::Version: break;
        }
    }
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

// Converts file after file as to-bmp, to-texture or to-texture --remap does,
// with what they share made once for the whole batch.
class Converter {
public:
    explicit Converter(const Arguments& args)
        : m_args(args)
        , m_host(args.out, std::cout, std::cerr, args.existing)
    {
    }

    // Checks the output folder and the palette and opens what --remap needs:
    // the exit status that ends the run before any file, or nothing.
    std::optional<int> Prepare();
    void Convert(const std::string& input, const std::string& path);
    ConsoleHost& host() { return m_host; }

private:
    const Arguments& m_args;
    std::string m_outFolder;
    EngineContext m_context;
    std::unique_ptr<PictureDecoder> m_decoder;
    std::optional<RemapConversion> m_remap;
    ConsoleHost m_host;
    ConversionBuffers m_buffers; // one set for the whole batch: a file costs no allocation
};

std::optional<int> Converter::Prepare()
{
    std::error_code error;
    const std::optional<std::string> outFolder = ProgramPathOf(m_args.out);
    if (!std::filesystem::is_directory(m_args.out, error) || !outFolder)
        return UsageError("--out '" + m_args.out + "' is not a folder");
    m_outFolder = *outFolder;
    const std::optional<std::string> palette = PalettePathOf(m_args.palette);
    if (!palette)
        return UsageError("--palette '" + *m_args.palette + "' cannot be opened");
    m_context.PalettePath = *palette;

    if (m_args.remap) {
        m_decoder = MakePictureDecoder();
        if (!m_decoder)
            return NoImageLibrary();
        m_remap.emplace(*m_decoder);
        // Said once for the batch, not once a picture: none could be converted.
        if (!LoadPaletteForRemap(*m_remap, *palette, AsGiven(m_args.palette, *palette), std::cerr))
            return FinishStandardOutput(1);
    } else if (m_args.command != Command::ToBmp) {
        // The bitmaps' colour tables are compared with the palette; without one, nothing stops.
        std::optional<std::vector<std::uint8_t>> colours =
            ReadPaletteForComparison(*palette, AsGiven(m_args.palette, *palette), std::cerr);
        if (colours)
            m_host.ComparePalettesWith(std::move(*colours), FileNameOf(*palette));
    }
    return std::nullopt;
}

void Converter::Convert(const std::string& input, const std::string& path)
{
    m_host.BeginInput(input, path);
    if (m_args.command == Command::ToBmp) {
        TextureToBmpWith(m_buffers, path, m_outFolder, m_context, m_host);
    } else if (m_remap) {
        const RemapOutcome outcome = m_remap->Convert(path, m_outFolder, m_context, m_host);
        if (outcome.written && !m_host.skipped())
            for (const std::string& warning : RemapWarnings(outcome))
                m_host.Warn(warning);
    } else {
        BmpToTextureWith(m_buffers, path, m_outFolder, m_context, m_host);
    }
}

// quillmarsh-convert to-bmp|to-texture [--remap] [-p FILE] [EXISTING] [-0] -o FOLDER NAME...
int ConvertCommand(const Arguments& args, InputNames& inputs)
{
    Converter converter(args);
    if (const std::optional<int> stop = converter.Prepare())
        return *stop;
    ConsoleHost& host = converter.host();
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
        converter.Convert(*input, *path);
    }
    return FinishStandardOutput(host.anyMessage() ? 1 : 0);
}

// quillmarsh-convert watch [--remap] [-p FILE] -o FOLDER BITMAP_OR_FOLDER...
int WatchCommand(const Arguments& args)
{
    std::variant<std::vector<WatchedPath>, int> paths = WatchedPathsOf(args.inputs);
    if (const int* usageError = std::get_if<int>(&paths))
        return *usageError;
    Converter converter(args);
    if (const std::optional<int> stop = converter.Prepare())
        return *stop;
    const auto convert = [&](const std::string& input, const std::string& path) {
        converter.Convert(input, path);
        std::cout.flush(); // a script reading the list learns of each texture as it is written
    };
    return FinishStandardOutput(WatchForSaves(std::get<std::vector<WatchedPath>>(paths), convert, std::cerr));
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
    if (argc == 2) {
        if (const Option* alone = AloneOption(argv[1]))
            return FinishStandardOutput(alone->id == OptionId::Help ? PrintUsage() : PrintVersion());
    }
    if (argc < 2)
        return UsageError("no command given");

    std::variant<Arguments, int> parsed = ParseArguments(argc, argv);
    if (const int* usageError = std::get_if<int>(&parsed))
        return *usageError;
    Arguments& args = std::get<Arguments>(parsed);
    if (args.command == Command::Watch)
        return WatchCommand(args);
    if (args.nulSeparated)
        ReadStandardInputAsBytes();
    InputNames inputs(std::move(args.inputs), args.nulSeparated ? '\0' : '\n', std::cin);
    return args.command == Command::Check ? CheckCommand(args, inputs) : ConvertCommand(args, inputs);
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
