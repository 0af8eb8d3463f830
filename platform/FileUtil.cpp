#include "platform/FileUtil.h"

#include "platform/LinuxStrings.h"
#include "platform/ReadVersion.h"
#include "platform/ReplacementRoom.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {
FileIdentity IdentityOfStat(const struct stat& info) {
    const auto nanoseconds = [](const timespec& at) {
        return static_cast<int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
    };
    return FileIdentity{info.st_dev,
                        info.st_ino,
                        info.st_size,
                        nanoseconds(info.st_mtim),
                        nanoseconds(info.st_ctim),
                        info.st_nlink};
}
} // namespace

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return IdentityOfStat(info);
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOfStat(info);
}

bool SameVersion(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
}

bool NameHolds(const std::string& name, int fd) {
    struct stat named {
    }, open{};
    return ::lstat(name.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

int OpenRegularFile(const std::string& path, bool forWriting, FileIdentity* identity) {
    // O_NONBLOCK keeps open() from waiting for a FIFO's writer; the kind is checked on what
    // was opened, so nothing can swap the file between the check and the use.
    const int access = forWriting ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if (identity)
        *identity = IdentityOfStat(info);
    return fd;
}

namespace {
RawRead& FileReadHook() {
    static RawRead hook;
    return hook;
}
} // namespace

void SetFileReadHook(RawRead read) { FileReadHook() = std::move(read); }

ssize_t ReadFileBytes(int fd, void* data, size_t size, const RawRead& raw) {
    const RawRead& read = raw ? raw : FileReadHook();
    ssize_t n;
    do {
        errno = 0;
        n = read ? read(fd, data, size) : ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno == 0)
        errno = EIO;
    if (n != 0 || size == 0)
        return n;
    // The end: only where the file's size says so. The size is what the file system reports
    // now; a file that really became shorter reports that, and its reader meets its end.
    struct stat info {};
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && at >= 0 && at < info.st_size) {
        errno = kFileEndedEarly;
        return -1;
    }
    return 0;
}

bool ReadExactly(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    for (size_t got = 0; got < size;) {
        const ssize_t n = ReadFileBytes(fd, bytes + got, size - got);
        if (n < 0)
            return false;
        if (n == 0) {
            errno = kFileEndedEarly;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool ReadFileInBlocks(int fd, const std::function<bool(const char*, size_t)>& take) {
    const std::optional<FileIdentity> opened = IdentityOf(fd);
    if (!opened || ::lseek(fd, 0, SEEK_SET) < 0)
        return false;
    CReadVersion version;
    version.Start(*opened);
    std::vector<char> block(1u << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ReadFileBytes(fd, block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        version.Took(at, block.data(), static_cast<size_t>(n));
        at += n;
        if (!take(block.data(), static_cast<size_t>(n)))
            return false;
    }
    if (const int error = version.Check(fd)) {
        errno = error;
        return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(int fd) {
    std::string text;
    if (!ReadFileInBlocks(fd, [&text](const char* bytes, size_t size) {
            text.append(bytes, size);
            return true;
        }))
        return std::nullopt;
    return text;
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text = ReadWholeFile(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return text;
}

std::string FileErrorText(int error) {
    if (error == EISDIR)
        return "Is a folder";
    if (error == EINVAL)
        return "Not a regular file";
    if (error == kLinkLeadsNowhere)
        return LoadString(IDS_LINK_LEADS_NOWHERE);
    if (error == kFileHasOtherNames)
        return LoadString(IDS_FILE_HAS_OTHER_NAMES);
    if (error == kFileEndedEarly)
        return LoadString(IDS_FILE_ENDED_EARLY);
    if (error == kFileChanged)
        return LoadString(IDS_FILE_CHANGED_WHILE_READ);
    return std::strerror(error);
}

bool MayReplace(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode) && info.st_nlink > 1) {
        errno = kFileHasOtherNames;
        return false;
    }
    // A rename needs only the folder's rights: the file's own are asked here, as an open to
    // write it would ask them (root may write anything but a read-only file system).
    return !S_ISREG(info.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayReplace(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    if (info.st_nlink > 1) {
        errno = kFileHasOtherNames;
        return false;
    }
    return true;
}

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTemporaryMark = ".qel-tmp-";
// mkstemp replaces the six X with letters and digits.
constexpr size_t kUniqueLength = 6;
// A temporary file a clearer took in the moment before its writer locked it is made again,
// a few times at most.
constexpr int kReplacementTries = 8;

std::function<void(const std::string&)>& ReplacedHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The folder part of a path, with its '/', and the name after it.
std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) { return path.substr(FolderPart(path).size()); }

// What a symbolic link holds; nullopt with errno set.
std::optional<std::string> LinkText(const std::string& link) {
    std::vector<char> text(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<size_t>(n) < text.size())
            return std::string(text.data(), static_cast<size_t>(n));
        text.resize(text.size() * 2);
    }
}

// The process still runs (on this machine): signal 0 reaches it, or only lacks the right to.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The process's file mode mask, read without changing it: setting it to learn it would race
// with any thread that creates a file meanwhile. Kernels before 4.7 do not show it; there the
// usual 022 is taken.
mode_t CurrentUmask() {
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return static_cast<mode_t>(mask & 0777);
}

} // namespace

mode_t NewFileMode() { return static_cast<mode_t>(0666 & ~CurrentUmask()); }

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool CopyRegularFile(const std::string& from, const std::string& to) {
    const int in = OpenRegularFile(from);
    if (in < 0)
        return false;
    struct stat info {};
    int out = -1;
    int error = 0;
    if (::fstat(in, &info) != 0 ||
        (out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777)) <
            0)
        error = errno;
    // Read as every whole file is: a read that ends early or fails, or a file changed
    // meanwhile, is no copy.
    if (error == 0 && !ReadFileInBlocks(in, [out](const char* bytes, size_t size) {
            return WriteAll(out, bytes, size);
        }))
        error = errno != 0 ? errno : EIO;
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (out >= 0 && ::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0) {
        if (out >= 0)
            ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

std::optional<std::string> ReplaceTarget(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            // Nothing at the path itself is a file still to be made (or a folder that the
            // write then names in its error); nothing where a link leads is refused.
            if (hops == 0)
                return at;
            if (errno == ENOENT || errno == ENOTDIR)
                errno = kLinkLeadsNowhere;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode))
            return at;
        const std::optional<std::string> text = LinkText(at);
        if (!text)
            return std::nullopt;
        at = !text->empty() && (*text)[0] == '/' ? *text : FolderPart(at) + *text;
    }
    errno = ELOOP;
    return std::nullopt;
}

pid_t ReplacingWriterOf(const std::string& name, const std::string& fileName) {
    const std::string prefix = "." + fileName + std::string(kTemporaryMark);
    if (name.rfind(prefix, 0) != 0)
        return 0;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 ||
        rest.size() != dash + 1 + kUniqueLength)
        return 0;
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (!std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash), isDigit) ||
        !std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash) + 1, rest.end(), isAlnum))
        return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

int RemoveAbandonedReplacements(const std::string& path) {
    const std::optional<std::string> target = ReplaceTarget(path);
    if (!target)
        return 0;
    const std::string folder = FolderPart(*target);
    const std::string fileName = NamePart(*target);
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return 0;
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const pid_t writer = ReplacingWriterOf(name, fileName);
        struct stat info {};
        if (writer > 0 && ::lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && !ProcessRuns(writer))
            abandoned.push_back(folder + name);
    }
    ::closedir(listing);
    int removed = 0;
    for (const std::string& file : abandoned) {
        // Its writer may be another machine's, or hold room made long before: only a file
        // whose lock nobody holds is gone, and it is removed under that lock.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameHolds(file, fd))
            removed += ::unlink(file.c_str()) == 0;
        ::close(fd);
    }
    return removed;
}

int MakeReplacementFile(const std::string& target, std::string& name) {
    const std::string pattern = FolderPart(target) + "." + NamePart(target) +
                                std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
                                std::string(kUniqueLength, 'X');
    for (int tries = 1;; ++tries) {
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back('\0');
        const int fd = ::mkostemp(text.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Held from here to its rename or removal. Between its making and its lock a clearer
        // of abandoned copies may take it for one (it is unlocked, and its writer may be on
        // another machine): one the clearer holds or has removed is made again. A file system
        // without locks gives none to a clearer either.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (held ? NameHolds(text.data(), fd) : errno != EWOULDBLOCK) {
            name = text.data();
            return fd;
        }
        ::close(fd);
        if (tries == kReplacementTries) {
            errno = kFileChanged;
            return -1;
        }
    }
}

void SetReplacedHook(std::function<void(const std::string& path)> hook) {
    ReplacedHook() = std::move(hook);
}

namespace {
// The new copy of the target is made in the target's folder and renamed there.
bool MayMakeCopyBeside(const std::string& target) {
    const std::string folder = FolderPart(target);
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) ==
           0;
}
} // namespace

bool MayWriteReplacing(const std::string& path) {
    const std::optional<std::string> target = ReplaceTarget(path);
    return target && MayReplace(*target) && MayMakeCopyBeside(*target);
}

bool MaySaveAs(const std::string& path) {
    const std::optional<std::string> target = ReplaceTarget(path);
    if (!target)
        return false;
    struct stat info {};
    if (::stat(target->c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    return MayMakeCopyBeside(*target);
}

bool WriteFileReplacing(const std::string& path, std::string_view data,
                        const ReplaceOptions& options) {
    return WriteFileReplacingWith(
        path, [data](int fd) { return WriteAll(fd, data.data(), data.size()); }, options);
}

bool WriteFileReplacingWith(const std::string& path, const std::function<bool(int fd)>& write,
                            const ReplaceOptions& options) {
    const std::optional<std::string> target = ReplaceTarget(path);
    if (!target)
        return false;
    // A file of other names may take the new contents under this one alone, the other names
    // keeping the old file, where the caller says so.
    if (!MayReplace(*target) && (!options.thisNameOnly || errno != kFileHasOtherNames ||
                                 ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0))
        return false;
    struct stat old {};
    const mode_t mode = ::stat(target->c_str(), &old) == 0
                            ? (old.st_mode & 07777)
                            : options.newFileMode.value_or(NewFileMode());
    std::string temp;
    int fd = options.room ? options.room->TakeFor(*target, temp) : -1;
    if (fd < 0)
        fd = MakeReplacementFile(*target, temp);
    if (fd < 0)
        return false;
    // Written from its start and then cut to the contents: room made beforehand is written
    // over, never given back to the disk before the contents are in it. The descriptor, and
    // so its lock, is kept until the copy has its place: a clearer of abandoned copies leaves
    // it alone till then.
    errno = 0;
    off_t end = -1;
    bool ok = ::fchmod(fd, mode) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && write(fd) &&
              (end = ::lseek(fd, 0, SEEK_CUR)) >= 0 && ::ftruncate(fd, end) == 0 &&
              ::fsync(fd) == 0;
    int error = ok ? 0 : errno != 0 ? errno : EIO;
    if (ok && options.beforeRename && !options.beforeRename()) {
        ok = false;
        error = ECANCELED;
    }
    if (ok && std::rename(temp.c_str(), target->c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        ::unlink(temp.c_str());
    // Synced already; a failure to close after all is said, though the copy may be in place.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error;
        return false;
    }
    SyncFolderOf(*target);
    if (ReplacedHook())
        ReplacedHook()(*target);
    return true;
}
