#include "tools/convert/watch.h"

#include "engine/save_settle.h"
#include "platform/file_list.h"
#include "platform/folder_changes.h"
#include "platform/wildcard.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

namespace {

using Clock = SaveSettle::Clock;

// The bitmaps of a folder, as the window's bitmap list shows them.
constexpr char kBitmaps[] = "*.bmp";

struct Bitmap {
    std::string asGiven;
    std::string path;
    SaveSettle settle;
    std::optional<Clock::time_point> lookAt; // nothing: no save under way
};

struct Folder {
    std::string path;         // program path form, no separator at the end but a root's
    bool everyBitmap = false; // given itself: its bitmaps made later count too
    std::string asGiven;      // as given, when given itself
    std::map<std::string, Bitmap> bitmaps; // by name
};

std::string WithoutEndSeparator(std::string path)
{
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder + (folder.ends_with('\\') ? "" : "\\") + name;
}

// A bitmap the window would list: hidden names, which editors give their
// temporary files, left out.
bool ListedBitmap(const std::string& name)
{
    return !name.empty() && name.front() != '.' && name.find('\\') == std::string::npos
        && platform::MatchesWildcard(name, kBitmaps);
}

// A change told under a name with other capitals may be the same file
// (Windows); one look too many costs nothing.
bool SameLetters(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

class SaveWatch {
public:
    explicit SaveWatch(const ConvertSave& convert) : m_convert(convert) {}

    void Add(const WatchedPath& given)
    {
        if (given.folder) {
            Folder& folder = FolderAt(given.programPath);
            folder.everyBitmap = true;
            folder.asGiven = given.asGiven;
            return;
        }
        const std::size_t separator = given.programPath.find_last_of('\\');
        Folder& folder = FolderAt(given.programPath.substr(0, separator + 1));
        folder.bitmaps[given.programPath.substr(separator + 1)] = Bitmap{given.asGiven, given.programPath, SaveSettle(), {}};
    }

    std::vector<std::string> FolderPaths() const
    {
        std::vector<std::string> paths;
        for (const Folder& folder : m_folders)
            paths.push_back(folder.path);
        return paths;
    }

    // What is there now needs no converting; taken once the folders are
    // watched, so that no save falls between.
    void TakeWhatIsThere()
    {
        for (Folder& folder : m_folders) {
            AddNewBitmaps(folder, std::nullopt);
            for (auto& [name, bitmap] : folder.bitmaps)
                bitmap.settle = SaveSettle(LookAtSave(bitmap.path).stamp);
        }
    }

    void Noticed(const platform::FolderChanges::Change& change, Clock::time_point now)
    {
        Folder& folder = m_folders[change.folder];
        if (change.name.empty()) {
            for (auto& [name, bitmap] : folder.bitmaps)
                bitmap.lookAt = now;
            AddNewBitmaps(folder, now);
            return;
        }
        bool known = false;
        for (auto& [name, bitmap] : folder.bitmaps) {
            if (SameLetters(name, change.name)) {
                bitmap.lookAt = now;
                known = true;
            }
        }
        if (!known && folder.everyBitmap && ListedBitmap(change.name))
            folder.bitmaps[change.name] = NewBitmap(folder, change.name, now);
    }

    // Looks at the bitmaps whose time has come; converts those finished.
    void LookAtDue()
    {
        for (Folder& folder : m_folders) {
            for (auto& [name, bitmap] : folder.bitmaps) {
                const Clock::time_point now = Clock::now();
                if (!bitmap.lookAt || *bitmap.lookAt > now)
                    continue;
                const SaveSettle::Next next = bitmap.settle.Look(LookAtSave(bitmap.path), now);
                bitmap.lookAt.reset();
                if (next.action == SaveSettle::Action::LookAgain)
                    bitmap.lookAt = next.lookAgainAt;
                else if (next.action != SaveSettle::Action::Idle)
                    m_convert(bitmap.asGiven, bitmap.path);
            }
        }
    }

    // How long until the next look is due; nothing while no save is under way.
    std::optional<std::chrono::milliseconds> UntilNextLook() const
    {
        std::optional<Clock::time_point> next;
        for (const Folder& folder : m_folders)
            for (const auto& [name, bitmap] : folder.bitmaps)
                if (bitmap.lookAt && (!next || *bitmap.lookAt < *next))
                    next = bitmap.lookAt;
        if (!next)
            return std::nullopt;
        // Rounded up: a wait that ends early only comes round again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
        return std::max(left, std::chrono::milliseconds(0));
    }

private:
    Folder& FolderAt(const std::string& path)
    {
        const std::string plain = WithoutEndSeparator(path);
        for (Folder& folder : m_folders)
            if (folder.path == plain)
                return folder;
        return m_folders.emplace_back(Folder{plain, false, {}, {}});
    }

    Bitmap NewBitmap(const Folder& folder, const std::string& name, std::optional<Clock::time_point> lookAt) const
    {
        return Bitmap{(std::filesystem::path(folder.asGiven) / name).string(), Joined(folder.path, name), SaveSettle(), lookAt};
    }

    // The folder's bitmaps not yet known, to be looked at `lookAt`.
    void AddNewBitmaps(Folder& folder, std::optional<Clock::time_point> lookAt)
    {
        if (!folder.everyBitmap)
            return;
        for (const std::string& name : platform::ListFiles(folder.path, kBitmaps).value_or(std::vector<std::string>{}))
            if (!folder.bitmaps.contains(name))
                folder.bitmaps[name] = NewBitmap(folder, name, lookAt);
    }

    const ConvertSave& m_convert;
    std::vector<Folder> m_folders;
};

} // namespace

int WatchForSaves(const std::vector<WatchedPath>& paths, const ConvertSave& convert, std::ostream& err)
{
    SaveWatch watch(convert);
    for (const WatchedPath& path : paths)
        watch.Add(path);
    std::string whyNot;
    const std::unique_ptr<platform::FolderChanges> changes = platform::FolderChanges::Watch(watch.FolderPaths(), whyNot);
    if (!changes) {
        err << "quillmarsh-convert: cannot watch " << whyNot << "\n";
        return 1;
    }
    watch.TakeWhatIsThere();
    std::vector<platform::FolderChanges::Change> changed;
    for (;;) {
        changed.clear();
        const platform::FolderChanges::Wake woken = changes->Wait(watch.UntilNextLook(), changed);
        const Clock::time_point now = Clock::now();
        for (const platform::FolderChanges::Change& change : changed)
            watch.Noticed(change, now);
        if (woken == platform::FolderChanges::Wake::Stop)
            return 0;
        watch.LookAtDue();
    }
}
