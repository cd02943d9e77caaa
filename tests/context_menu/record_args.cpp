// Stands in for the external bitmap editor: writes every argument it got, its
// own name first, one a line, to the file named by QUILLMARSH_RECORD. With
// QUILLMARSH_RECORD_SLEEP_MS it first takes that long, like an editor in use.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const char* record = std::getenv("QUILLMARSH_RECORD");
    if (!record)
        return 2;
    if (const char* sleep = std::getenv("QUILLMARSH_RECORD_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    // Renamed into place, so that the record exists only once complete.
    const std::string part = std::string(record) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < argc; ++i)
            out << argv[i] << '\n';
        if (!out)
            return 1;
    }
    // std::filesystem::rename replaces an existing record on Windows too, where
    // C's rename refuses to.
    std::error_code error;
    std::filesystem::rename(part, record, error);
    return error ? 1 : 0;
}
