// The main of a fuzz target where libFuzzer is not linked in. By default it replays: every
// file named (a folder: each of its files, in name order) goes once through the target, as
// `make test` does with the seeds and the saved reproducers. With -mutate=SECONDS it stands in
// for libFuzzer where clang's is missing: random mutations of the inputs named, without
// coverage feedback, each run under the same time limit. libFuzzer's other flags are accepted
// and ignored, so one command line serves both.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target may leave it out; its address is then null, which main tests before the call.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// A negative mutateSeconds means replay. Zero already selects mutation, with a loop that ends at
// once.
struct Options {
    long mutateSeconds = -1;
    unsigned timeoutSeconds = 10;
    size_t maxLen = 4096;
    std::string artifactPrefix = "./";
    std::vector<std::string> paths;
};

// Names the input being run for the time-out handler. It is a bare pointer so that the handler can
// read it without allocating; the string behind it must outlive the run.
const char* g_current = "";

// Runs inside a signal, possibly in the middle of an allocation or a stdio call, so it uses only
// write, strlen and _exit. _exit also skips the exit handlers, which could wait on a lock the
// interrupted code holds.
void OnTimeOut(int) {
    const char text[] = "fuzz: input ran over the time limit: ";
    ssize_t ignored = write(2, text, sizeof text - 1);
    ignored = write(2, g_current, std::strlen(g_current));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(70);
}

// Matches only at the start of the argument and only with the equals sign: "-timeout=5" gives "5",
// while "-timeout" alone is no match.
bool Flag(const std::string& arg, const char* name, std::string& value) {
    const std::string prefix = std::string("-") + name + "=";
    if (arg.rfind(prefix, 0) != 0)
        return false;
    value = arg.substr(prefix.size());
    return true;
}

// Anything that starts with a dash and is not one of the four known flags is dropped; everything
// else is a path. atol turns text that is no number into 0.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (Flag(arg, "mutate", value))
            options.mutateSeconds = std::atol(value.c_str());
        else if (Flag(arg, "timeout", value))
            options.timeoutSeconds = static_cast<unsigned>(std::atol(value.c_str()));
        else if (Flag(arg, "max_len", value))
            options.maxLen = static_cast<size_t>(std::atol(value.c_str()));
        else if (Flag(arg, "artifact_prefix", value))
            options.artifactPrefix = value;
        else if (arg.rfind("-", 0) != 0)
            options.paths.push_back(arg);
    }
    return options;
}

// Keeps the order of the command line and skips names that do not exist. Folders are not searched
// below their first level.
std::vector<std::string> InputFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (!fs::is_directory(path)) {
            if (fs::exists(path))
                files.push_back(path);
            continue;
        }
        std::vector<std::string> inFolder;
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.is_regular_file())
                inFolder.push_back(entry.path().string());
        // directory_iterator gives no fixed order, so sorting makes replays repeatable.
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RunOne(const std::vector<uint8_t>& input, unsigned timeoutSeconds) {
    // The alarm covers just the target's call, and alarm(0) cancels it afterwards. A limit of 0
    // sets no alarm, so the input may then run without end.
    alarm(timeoutSeconds);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    alarm(0);
}

int Replay(const Options& options, const char* program) {
    const std::vector<std::string> files = InputFiles(options.paths);
    // The empty input goes first, even when no files are named; this is the extra one in the
    // count, so three files report 4 inputs.
    RunOne({}, options.timeoutSeconds);
    for (const std::string& file : files) {
        // Points into files, which does not change during the loop, so the pointer stays valid.
        g_current = file.c_str();
        RunOne(ReadBytes(file), options.timeoutSeconds);
    }
    std::printf("%s: %zu inputs replayed\n", program, files.size() + 1);
    return 0;
}

// A mutation of one input: bytes changed, inserted, removed, or a piece of another input.
std::vector<uint8_t> Mutate(std::vector<uint8_t> input, const std::vector<uint8_t>& other,
                            size_t maxLen, std::mt19937& random) {
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        // Drawn again for each step because the size changes. For an empty input it is 0, where
        // only the inserting cases do anything.
        const size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 6) {
        case 0:
            if (!input.empty())
                input[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            if (!input.empty())
                input[at] = static_cast<uint8_t>(random());
            break;
        case 2:
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<uint8_t>(random()));
            break;
        case 3:
            if (!input.empty())
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 4:
            if (!other.empty()) {
                const size_t from = random() % other.size();
                // The piece is 1 to 64 bytes and stays inside other: with 10 bytes and from = 7, n
                // is 1 to 3. input is a copy, so this holds even when both came from the same pool
                // entry.
                const size_t n = 1 + random() % std::min<size_t>(64, other.size() - from);
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                             other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.begin() + static_cast<std::ptrdiff_t>(from + n));
            }
            break;
        default: {
            static const uint8_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '0', '9', 'F', ':'};
            if (!input.empty())
                input[at] = kEdges[random() % sizeof kEdges];
            break;
        }
        }
    }
    // Cut once after all the steps, so a named file longer than the limit is shortened here too.
    if (input.size() > maxLen)
        input.resize(maxLen);
    return input;
}

int MutateFor(const Options& options, const char* program) {
    std::vector<std::vector<uint8_t>> pool;
    for (const std::string& file : InputFiles(options.paths))
        pool.push_back(ReadBytes(file));
    // Keeps the pool from being empty, since the draws below take a remainder by its size.
    if (pool.empty())
        pool.push_back({});
    // The prefix is joined as plain text, so a folder needs its closing slash: "out/" gives
    // "out/current-input".
    const std::string current = options.artifactPrefix + "current-input";
    g_current = current.c_str();
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.mutateSeconds);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // These references point into the pool and are not used after the push_back below, which
        // may move its entries.
        const auto& base = pool[random() % pool.size()];
        const auto& other = pool[random() % pool.size()];
        std::vector<uint8_t> input = Mutate(base, other, options.maxLen, random);
        // Kept on disk while it runs: a sanitizer that stops the process leaves it behind.
        std::ofstream(current, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(input.data()),
                   static_cast<std::streamsize>(input.size()));
        // The temporary stream was closed at the end of its statement, so the whole input is on
        // disk before the target starts.
        RunOne(input, options.timeoutSeconds);
        ++runs;
        // About one input in 64 joins the pool, so mutations build on earlier ones. The size limit
        // bounds the memory used.
        if (random() % 64 == 0 && pool.size() < 4096)
            pool.push_back(std::move(input));
    }
    // Reached only when no input stopped the process; after a crash or a time-out the file stays
    // as the reproducer.
    std::remove(current.c_str());
    std::printf("%s: %llu mutated inputs run in %ld s (no coverage feedback)\n", program,
                static_cast<unsigned long long>(runs), options.mutateSeconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Runs before Parse, since it is given argc and argv by address and may change them.
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const Options options = Parse(argc, argv);
    std::signal(SIGALRM, OnTimeOut);
    const std::string name = fs::path(argv[0]).filename().string();
    return options.mutateSeconds >= 0 ? MutateFor(options, name.c_str())
                                      : Replay(options, name.c_str());
}
