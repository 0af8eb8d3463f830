// What any conversion of one file into another costs at the least: the input read through to
// its end, a new file of the output's size written beside the output, synced to the disk and
// renamed over it, as a converter's save does; nothing is converted.
//   copyfloor IN OUT BYTES
// Exits 0, or 1 with the step that failed on standard error.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Blocks of the size cp reads and writes in.
constexpr size_t kBlock = 128 * 1024;

int Fail(const char* step, const std::string& path) {
    std::fprintf(stderr, "copyfloor: %s %s: %s\n", step, path.c_str(), std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: copyfloor IN OUT BYTES\n");
        return 2;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];
    unsigned long long left = std::strtoull(argv[3], nullptr, 10);
    std::vector<char> block(kBlock);

    const int input = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return Fail("open", in);
    for (;;) {
        const ssize_t n = ::read(input, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail("read", in);
        if (n == 0)
            break;
    }
    ::close(input);

    const std::string temporary = out + ".floor-tmp";
    const int output = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (output < 0)
        return Fail("create", temporary);
    while (left > 0) {
        const size_t size = left < block.size() ? static_cast<size_t>(left) : block.size();
        const ssize_t n = ::write(output, block.data(), size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail("write", temporary);
        left -= static_cast<unsigned long long>(n);
    }
    if (::fsync(output) != 0)
        return Fail("sync", temporary);
    if (::close(output) != 0)
        return Fail("close", temporary);
    if (::rename(temporary.c_str(), out.c_str()) != 0)
        return Fail("rename", temporary);
    return 0;
}
