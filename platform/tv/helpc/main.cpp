// helpc SOURCE OUTPUT: compiles a help source into the binary help file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/tv/help_compiler.h"
#include "platform/tv/help_file.h"

// Reads and compiles the whole source in memory and opens the output only after that succeeds, so
// a source with errors leaves an existing output file as it was. Exit codes: 0 done, 1 a read,
// compile or write failure, 2 a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: helpc SOURCE OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<tv::HelpTopic> topics;
    std::string error;
    if (!tv::CompileHelp(source, topics, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string bytes = tv::EncodeHelp(topics);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write failure shows in the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
