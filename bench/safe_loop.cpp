// The safe floor quillmarsh-convert is measured against (convert_bench.sh):
// the plain loop (plain_loop.cpp) with the converter's guarantees and the
// least a careful hand adds for them. A new file is made with no name
// (O_TMPFILE) and named when complete (linkat, which never replaces); an
// existing one is refused when it is not a plain file, nobody may write it
// or it is the very file read (to-texture of plane.BMP into its own folder),
// else replaced by a hidden temporary file renamed over it, which first
// gets its owner, group and mode where a new file's differ. So a failed
// write never harms a file, and a kill leaves at most a hidden file.
// Problems are only counted.
//
//   quillmarsh_safe_loop to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...

#include "floor_loop.h"

#include <sys/stat.h>

namespace {

// Owner, group and mode of a new file in the output folder, learned from the
// first one made there: a replacement changes only what differs.
struct NewFileFacts {
    bool known = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

// linkat() by descriptor needs Linux 6.10 for a file's own opener; older
// kernels take the path /proc gives the descriptor.
int NameUnnamed(int fd, const std::string& target)
{
    if (linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
}

bool WriteSafely(const char* source, const std::string& folder, const std::string& target, const std::uint8_t* bytes,
    std::size_t size)
{
    static NewFileFacts facts;
    static unsigned counter = 0;
    static const std::string pid = std::to_string(getpid());

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0))
        return false;
    // Only a file that is there can be the source.
    struct stat read {};
    if (exists && (stat(source, &read) != 0 || (read.st_dev == existing.st_dev && read.st_ino == existing.st_ino)))
        return false;

    std::string temp;
    int fd = exists ? -1 : open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) {
        temp = folder + "/." + target.substr(folder.size() + 1) + ".safe-" + pid + "-" + std::to_string(counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
    }
    struct stat made {};
    if (!facts.known && fstat(fd, &made) == 0)
        facts = {true, made.st_uid, made.st_gid, made.st_mode & 07777};
    if (exists) {
        if (!facts.known || existing.st_uid != facts.owner || existing.st_gid != facts.group)
            (void)!fchown(fd, existing.st_uid, existing.st_gid);
        if (!facts.known || (existing.st_mode & 07777) != facts.mode)
            fchmod(fd, existing.st_mode & 07777);
    }

    const bool published = floor_loop::WriteAll(fd, bytes, size)
        && (temp.empty() ? NameUnnamed(fd, target) == 0 : rename(temp.c_str(), target.c_str()) == 0);
    if (!published && !temp.empty())
        unlink(temp.c_str());
    close(fd);
    return published;
}

} // namespace

int main(int argc, char** argv)
{
    return floor_loop::RunFloorLoop(argc, argv, "quillmarsh_safe_loop", WriteSafely);
}
