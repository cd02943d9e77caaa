// A child for the process tests, doing one thing per run:
//   record FILE ARG...   writes each ARG and a newline to FILE
//   sleep MS             takes that long, then ends
//   exit CODE OUT ERR    writes OUT to standard output, ERR to standard error, ends with CODE
//   module FILE          writes platform::ModuleFileName() to FILE
//   priority FILE        writes its priority class (Windows) or nice value (POSIX) to FILE

#include "platform/module_path.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "record" && argc > 2) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\n';
        return out ? 0 : 1;
    }
    if (command == "sleep" && argc == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (command == "exit" && argc == 5) {
        std::cout << argv[3] << std::flush;
        std::cerr << argv[4] << std::flush;
        return std::atoi(argv[2]);
    }
    if (command == "module" && argc == 3) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << platform::ModuleFileName();
        return out ? 0 : 1;
    }
    if (command == "priority" && argc == 3) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
#ifdef _WIN32
        out << "0x" << std::hex << GetPriorityClass(GetCurrentProcess());
#else
        out << getpriority(PRIO_PROCESS, 0);
#endif
        return out ? 0 : 1;
    }
    std::cerr << "child_helper: unknown use\n";
    return 100;
}
