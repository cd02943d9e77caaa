// A converter built without an image library refuses --remap as a usage
// error, before touching any file.

#include "platform/process.h"
#include "tests/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

TEST(RemapUnavailableTest, RemapEndsWithStatusTwoAndSaysWhy)
{
    TempFolder folder;
    // The folder exists and is empty before the run, so the last check shows the converter left
    // nothing in it.
    fs::create_directory(folder.Native("back"));
    folder.Write("picture.bmp", {'B', 'M'});
    // Made absolute while the old folder is still current: a relative path would be looked up in
    // the scratch folder.
    const fs::path converter = fs::absolute(QUILLMARSH_CONVERT);
    const fs::path previous = fs::current_path();
    fs::current_path(folder.native());
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        {converter.string(), "to-texture", "--remap", "--out", "back", "picture.bmp"},
        {folder.Native(".out"), folder.Native(".err")});
    // Restored before the assertion, which returns from the test on failure and would leave later
    // tests in the scratch folder.
    fs::current_path(previous);
    ASSERT_TRUE(child && child->WaitFor(-1));
    EXPECT_EQ(child->ExitCode(), 2);
    std::stringstream err;
    err << std::ifstream(folder.Native(".err")).rdbuf();
    // Only the first line counts.
    EXPECT_EQ(err.str().substr(0, err.str().find_first_of("\r\n")),
        "quillmarsh-convert: this build cannot remap colours: it was built without an image library");
    EXPECT_TRUE(fs::is_empty(folder.Native("back")));
}
