/*
 * Moves one file to the desktop's trash through GIO, turning the program's path into a native one
 * first and GIO's error into an outcome.
 */
#include "platform/trash.h"

#include "platform/drives.h"

#include <gio/gio.h>

#include <memory>
#include <optional>

namespace platform {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

} // namespace

TrashOutcome MoveToTrash(const std::string& path)
{
    const std::optional<std::string> native = Drives().ToNative(path);
    if (!native)
        return {TrashOutcome::Kind::Failed, "the file has no name on this system"};
    const std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(native->c_str()));
    GError* rawError = nullptr;
    if (g_file_trash(file.get(), nullptr, &rawError))
        return {TrashOutcome::Kind::Moved, {}};
    // Taken over only after the call, since GIO fills a raw pointer. Should it still be null,
    // unique_ptr skips the deleter and g_error_matches says false.
    const std::unique_ptr<GError, GErrorFree> error(rawError);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
        return {TrashOutcome::Kind::Gone, {}};
    return {TrashOutcome::Kind::Failed, error ? error->message : "the trash refused the file"};
}

} // namespace platform
