/*
 * Settles the path an output is saved under, either built at once from the source's file name or
 * asked of the host through a dialog request.
 */
#include "engine/output_name.h"

#include "engine/path_helpers.h"

std::optional<std::string> ChooseOutputName(ConversionHost& host, std::string_view sourcePath,
    const std::string& folder, std::string_view filter, std::string_view defaultSuffix)
{
    if (host.UsesDefaultNames()) {
        const std::string name = FileNameOf(sourcePath);
        std::string path;
        path.reserve(folder.size() + 1 + name.size() + defaultSuffix.size());
        // The folder comes without a closing backslash, as one is added here: "D:\Out" and
        // plane.xaf.BMP with no suffix give "D:\Out\plane.xaf".
        return path.append(folder).append(1, '\\').append(name).append(defaultSuffix);
    }

    OutputNameRequest request;
    request.title = kSaveDialogTitle;
    request.proposedName = BaseNameOf(BaseNameOf(sourcePath));
    request.initialFolder = folder;
    request.filter = filter;
    request.filterIndex = 2; // "All Files"
    request.askBeforeReplacing = true;
    request.folderMustExist = true;
    return host.AskOutputName(request);
}
