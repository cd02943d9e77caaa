// What starting a program means on Windows in particular: which handles the
// child inherits, and how it is searched for.

#include "platform/process.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <utility>

using platform::ChildProcess;

namespace {

const std::filesystem::path kHelper = std::filesystem::absolute(QUILLMARSH_CHILD_HELPER);

// An inheritable handle on `path` that shares nothing: while any process holds
// it, nobody else can open the file.
HANDLE HoldInheritable(const std::string& path)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_READ, 0, &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CanOpen(const std::string& path)
{
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

class InheritanceTest : public testing::TestWithParam<bool> {};

// A child that outlives our handle must not keep our files open, with its
// output redirected (the handle list) or not (no inheritance at all).
TEST_P(InheritanceTest, OurInheritableHandlesStayOurs)
{
    TempFolder folder;
    folder.Write("held.txt", {1});
    const std::string held = folder.Native("held.txt");
    HANDLE ours = HoldInheritable(held);
    ASSERT_NE(ours, INVALID_HANDLE_VALUE);
    ASSERT_FALSE(CanOpen(held));

    const bool redirected = GetParam();
    const platform::ChildOutput output = redirected ? platform::ChildOutput{folder.Native("out.txt"), ""} : platform::ChildOutput{};
    std::optional<ChildProcess> child = ChildProcess::Start({kHelper.string(), "sleep", "1500"}, output);
    CloseHandle(ours);
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(CanOpen(held)) << "the child holds our handle";
    EXPECT_FALSE(child->WaitFor(0)) << "checked while the child still ran";
    EXPECT_TRUE(child->WaitFor(-1));
}

INSTANTIATE_TEST_SUITE_P(Output, InheritanceTest, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Redirected" : "Shared"; });

TEST(ChildProcess, BareNameGetsExeAndIsSearchedForInTheWorkingFolder)
{
    TempFolder folder;
    std::filesystem::copy_file(kHelper, std::filesystem::path(folder.native()) / "qm helper.exe");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.native());
    std::optional<ChildProcess> child = ChildProcess::Start({"qm helper", "record", "args.txt", "x"});
    std::filesystem::current_path(previous);
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(child->WaitFor(-1));
    EXPECT_EQ(child->ExitCode(), 0);
    EXPECT_EQ(folder.Read("args.txt"), (std::vector<std::uint8_t>{'x', '\n'}));
}

// An editor the user works in while we wait gets the high priority class;
// any other child keeps ours.
TEST(ChildProcess, PriorityClassAsAsked)
{
    TempFolder folder;
    std::ostringstream ours;
    ours << "0x" << std::hex << GetPriorityClass(GetCurrentProcess());
    ASSERT_NE(ours.str(), "0x80") << "the test itself must not run at high priority";
    const std::pair<platform::ChildPriority, std::string> cases[] = {
        {platform::ChildPriority::High, "0x80"},
        {platform::ChildPriority::Ours, ours.str()},
    };
    for (const auto& [priority, expected] : cases) {
        const std::string file = folder.Native("priority.txt");
        std::optional<ChildProcess> child = ChildProcess::Start({kHelper.string(), "priority", file}, {}, nullptr, priority);
        ASSERT_TRUE(child.has_value());
        ASSERT_TRUE(child->WaitFor(-1));
        const std::vector<std::uint8_t> written = folder.Read("priority.txt");
        EXPECT_EQ(std::string(written.begin(), written.end()), expected);
    }
}

} // namespace
