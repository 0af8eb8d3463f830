#pragma once
// The list of the files opened last, newest first, kept in "Recent File List" as "File1" to
// "File4".

#include <functional>
#include <string>
#include <vector>

class CRecentFiles {
public:
    static constexpr size_t kSize = 4;

    void Load();
    // The path moves to the front (once only) and the list is written back.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }

    // Called after every change of the list, so that the menus that show it follow.
    std::function<void()> onChange;

private:
    void Save() const;

    std::vector<std::string> m_files;
};
