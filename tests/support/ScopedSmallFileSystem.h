#pragma once
// A disk that fills up, for a test: a file system of its own, this many bytes large, mounted on
// a folder while the object lives (tmpfs). Mounting one needs the right to (root, as CI runs);
// where there is none, Mounted() is false and the test says it skipped.

#include <cstddef>
#include <string>

class CScopedSmallFileSystem {
public:
    CScopedSmallFileSystem(std::string folder, size_t bytes);
    ~CScopedSmallFileSystem();
    CScopedSmallFileSystem(const CScopedSmallFileSystem&) = delete;
    CScopedSmallFileSystem& operator=(const CScopedSmallFileSystem&) = delete;
    bool Mounted() const { return m_mounted; }
    static constexpr const char* kSkipped =
        "no file system of its own can be mounted here (it needs root): the full disk is not tried";
    // Fills what is left of it with a file of its own, ".filler", until a write finds no room;
    // Free() gives the room back.
    void Fill() const;
    // Gives back this many bytes of the room Fill took (in whole pages of the disk's).
    void Leave(size_t bytes) const;
    void Free() const;

private:
    std::string Filler() const { return m_folder + "/.filler"; }
    std::string m_folder;
    bool m_mounted = false;
};
