// A folder whose access list grants nobody anything cannot be listed. Wine
// running as root still lists it; there the check is skipped.

#include "platform/file_list.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

using platform::FolderAccess;

namespace {

// Gives `native` an empty access list (or none at all, which grants everyone
// everything); the owner may always change it back.
bool SetEmptyAccessList(const std::string& native, bool empty)
{
    SECURITY_DESCRIPTOR descriptor;
    ACL list;
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)
        || !InitializeAcl(&list, sizeof list, ACL_REVISION)
        || !SetSecurityDescriptorDacl(&descriptor, TRUE, empty ? &list : nullptr, FALSE))
        return false;
    return SetFileSecurityA(native.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
}

bool CanList(const std::string& native)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((native + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

TEST(FolderAccess, AFolderThatDeniesListingIsUnreadable)
{
    TempFolder folder;
    const std::string closed = folder.Native("closed");
    std::filesystem::create_directory(closed);
    ASSERT_TRUE(SetEmptyAccessList(closed, true));
    const bool listable = CanList(closed);
    const FolderAccess access = platform::FolderAccessOf("C:\\closed");
    SetEmptyAccessList(closed, false);
    if (listable)
        GTEST_SKIP() << "this process lists a folder that grants nobody anything (wine as root)";
    EXPECT_EQ(access, FolderAccess::Unreadable);
    EXPECT_EQ(platform::FolderAccessOf("C:\\closed"), FolderAccess::Readable) << "once allowed again";
}

} // namespace
