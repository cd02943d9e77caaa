#pragma once

// File handles with the behaviour the conversions rely on, named in the
// program's path form (see drives.h).
//
// Reading takes existing plain files only; a folder, a device or a pipe is not
// a file. A read on a handle that never opened fails; a read at the end of a
// file succeeds with fewer bytes and leaves the rest of the buffer as it was.
//
// Writing never touches the target until the new contents are complete: the
// bytes go to a temporary file in the target's folder, and Close() moves it
// over the target. It is a hidden file whose name stays within the limit on
// one name whatever the target's; on Linux a new target's file has no name at
// all until then, so a killed program leaves nothing behind, and a killed
// replacement's hidden file goes with the next write into its folder (see
// posix/files_posix.h). A failed write, an abandoned handle or a crash leaves any existing
// file exactly as it was. A replaced file keeps its permissions and, as far as
// the process may set them, its owner and group. A write past a file-size
// limit fails like any other (POSIX: the SIGXFSZ that would end the program is
// ignored from the first replacing open on). A target that is read-only (on
// POSIX: its permission bits grant nobody write access; on Windows: its
// read-only attribute) or a folder is refused at open, as Windows refuses to
// open such a file for writing. On Windows the temporary file also carries the
// hidden attribute, and it replaces the target through ReplaceFile, which
// fails while another handle without delete sharing holds the target open.
//
// Closing a handle that never opened, or closing twice, is a successful no-op.

#include <cstddef>
#include <cstdint>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a path named when it was looked at (one stat on POSIX), so that the
// checks before a replacing write share one look instead of asking again.
class PathState {
public:
    static PathState Of(std::string_view path);

    // An existing plain file, as FileExists() would say at that moment.
    bool IsPlainFile() const { return m_kind == Kind::PlainFile; }
    // Nothing had the name, not even a dangling symbolic link.
    bool IsFree() const { return m_kind == Kind::Nothing; }

private:
    friend class File;
    enum class Kind { NoNativeForm, Nothing, PlainFile, Folder, Other };
    Kind m_kind = Kind::NoNativeForm;
    std::string m_native;
    // The system's facts about what was there: POSIX mode bits or Windows
    // attributes, the owner, and the device and index that tell files apart.
    std::uint32_t m_mode = 0;
    std::uint32_t m_owner = 0;
    std::uint32_t m_group = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_index = 0;
};

class File {
public:
    static File OpenForReading(std::string_view path);
    static File OpenForReplacing(std::string_view path);
    // The same, for the target as `target` found it: the look is not taken again.
    static File OpenForReplacing(const PathState& target);
    // A replacing handle made with no look at the target, where the new
    // contents can stay nameless until complete (Linux O_TMPFILE), for a
    // writer that expects the name to be free. Elsewhere, or when that open
    // fails, a handle that is not open, with nothing reported: look and
    // OpenForReplacing as usual.
    static File OpenUnlooked(std::string_view path);

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File(); // a replacing handle still open here is abandoned

    bool IsOpen() const { return m_handle != kNoHandle; }

    // Fills `into` from the current position. False only on a handle that is
    // not open or on an I/O error; `*obtained` (optional) gets the byte count.
    bool Read(std::span<std::uint8_t> into, std::size_t* obtained = nullptr);
    bool Write(std::span<const std::uint8_t> bytes);

    // What publishing does with anything that has the target's name by then.
    enum class Existing { Replace, Keep };

    // For a replacing handle: publishes the new contents under the target's
    // name, or, after any failed write, discards them and reports failure.
    // With Existing::Keep, whatever has the name at that moment stays (a file
    // made since the open, a dangling symbolic link), the new contents are
    // discarded and NameTaken() says so: the naming itself refuses, so no
    // file can slip in between a look and the naming.
    bool Close(Existing existing = Existing::Replace);
    bool NameTaken() const { return m_nameTaken; }

    // For a written handle from OpenUnlooked: names the contents where
    // nothing has the target's name (true, closed). False with NameTaken()
    // where something has: the handle stays open with its contents, for
    // PutOver. False and closed on any other failure.
    bool NameIfFree();
    // For a handle whose name NameIfFree found taken: what OpenForReplacing
    // does beyond the open, for the target as `target` now finds it. A target
    // it refuses is refused here (false, the contents dropped); a replaced
    // file's owner, group and permissions go to the new contents. Close()
    // then publishes them.
    bool PutOver(const PathState& target);

    // Drops a replacing handle's new contents; the target stays untouched.
    void Abandon();

    // True when this open handle reads the file that `path` names, however named.
    // Windows would refuse to replace a file held open like this; callers check it
    // before replacing, because a rename would succeed here.
    bool IsFile(std::string_view path) const;
    // The same for what a path named when `state` looked at it; on POSIX it
    // compares with what this handle's open found, with no call to the system.
    bool IsFile(const PathState& state) const;

    // The file's size in bytes; nothing for a handle that is not open.
    std::optional<std::uint64_t> Size() const;

    // The system's own words for why the open, or a later read, write or
    // close, failed ("No such file or directory"); empty when nothing failed.
    // A folder is refused as the system refuses it (POSIX: "Is a directory").
    std::string FailureReason() const;

private:
    // What a replacing open refuses of what has the target's name, as Windows
    // refuses to open it for writing: an errno value, 0 for nothing refused.
    static int RefusalOf(const PathState& target);
    // One read of the system's, of up to `into.size()` bytes: 0 at the end, nothing on an error.
    std::optional<std::size_t> ReadOnce(std::span<std::uint8_t> into);

    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t m_handle = kNoHandle; // a descriptor on POSIX, a HANDLE on Windows
    // Small reads are served from a block read ahead, so that a header read
    // field by field costs one system call, not one per field.
    std::unique_ptr<std::uint8_t[]> m_ahead;
    std::size_t m_aheadBegin = 0;
    std::size_t m_aheadEnd = 0;
    bool m_writeFailed = false;
    bool m_nameTaken = false;     // a Close that kept what it found under the target's name
    bool m_targetExisted = false; // a replacing handle's target held a file when it was opened
    bool m_closeMayFail = true;     // POSIX: its folder's file system may report write errors on close
    bool m_writesBackLater = true;  // POSIX: its folder's file system writes data back to a disk
    std::uint64_t m_device = 0;   // which file a reading handle reads (POSIX)
    std::uint64_t m_index = 0;
    int m_error = 0; // errno on POSIX, GetLastError() on Windows; 0 while nothing failed
    std::string m_tempPath;   // a replacing handle's file, unless it has no name yet
    std::string m_targetPath; // set for a replacing handle only
};

// True for an existing plain file.
bool FileExists(std::string_view path);

// A plain file's size and last write as one look found them: together they
// tell one save of a file from the next. `modified` is in the system's own
// units (nanoseconds on POSIX, 100 ns on Windows), only ever compared.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the plain file at `path`; nothing when no plain file is there.
std::optional<FileStamp> StampOf(std::string_view path);

// When an entry of the folder at `path` was last added, removed or renamed,
// in the same units; nothing when no folder is there. Read without keeping
// the folder open.
std::optional<std::int64_t> FolderStampOf(std::string_view path);

// Removes a plain file outright, not to any trash. A folder is refused, and so
// is a read-only file (as above), as Windows refuses to delete one; root could
// unlink it otherwise.
bool DeleteFile(std::string_view path);

} // namespace platform
