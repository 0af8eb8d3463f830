/*
 * Keeps the list of recent paths in step with the profile. Add and Remove load the list afresh,
 * change m_files and save it inside one UpdateProfile call, then call onChange if it is set.
 */
#include "ui/RecentFiles.h"

#include "platform/Profile.h"

#include <algorithm>

namespace {
const char* const kSection = "Recent File List";

std::string EntryName(size_t i) { return "File" + std::to_string(i + 1); }
} // namespace

void CRecentFiles::Load() {
    m_files.clear();
    for (size_t i = 0; i < kSize; ++i) {
        std::string path = GetProfileString(kSection, EntryName(i).c_str());
        // Empty entries and repeats are skipped, so gaps in the stored list close up on loading.
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

void CRecentFiles::Add(const std::string& path) {
    // The list as the settings hold it now: another Qel sharing them may have added to it.
    UpdateProfile([&] {
        Load();
        m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
        m_files.insert(m_files.begin(), path);
        if (m_files.size() > kSize)
            m_files.resize(kSize);
        Save();
    });
    if (onChange)
        onChange();
}

void CRecentFiles::Remove(const std::string& path) {
    UpdateProfile([&] {
        Load();
        m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
        Save();
    });
    if (onChange)
        onChange();
}

void CRecentFiles::Save() const {
    // Entries past the end are written empty, or old ones would return on the next Load: after one
    // of four files is removed, File4 is blanked.
    for (size_t i = 0; i < kSize; ++i)
        WriteProfileString(kSection, EntryName(i).c_str(), i < m_files.size() ? m_files[i] : "");
}
