/*
 * Reads tips from a text file by byte offset and keeps the reading place in the profile between
 * runs. The constructor restores the offset and reads one tip, NextTip reads on from there, and
 * the destructor stores where the stream then stands. The stream's own position is the only
 * cursor.
 */
#include "app/TipDlg.h"

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <sys/stat.h>

namespace {

constexpr uint32_t IDS_NO_TIPS_FILE = 182;
constexpr uint32_t IDS_TIPS_TROUBLE = 193;
const char* const kSection = "Tip";
constexpr size_t kLineLimit = 999;

// The file is opened in binary, so an empty line of a CRLF file arrives as a lone '\r' and is
// skipped here.
bool IsTip(const std::string& line) {
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != ';' && line[0] != '\r';
}

// The file's time as the text that marks one version of the tips file: the same text in any
// language the desktop runs in.
std::string FileTimeText(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return std::string(TrimRight(CLog::DateLine(info.st_mtime)));
}

} // namespace

std::string CTipDlg::TipsPath() { return GetProgramFolder() + "qetips.txt"; }

CTipDlg::CTipDlg() {
    // Stored the other way round: 0, also the default, means show.
    m_showAtStartup = GetProfileInt(kSection, "StartUp", 0) == 0;
    long position = GetProfileInt(kSection, "FilePos", 0);
    const std::string path = TipsPath();
    m_file.open(path, std::ios::binary);
    if (!m_file.is_open()) {
        m_tip = LoadString(IDS_NO_TIPS_FILE);
        return;
    }
    const std::string stamp = FileTimeText(path);
    if (stamp != GetProfileString(kSection, "TimeStamp")) {
        position = 0;
        WriteProfileString(kSection, "TimeStamp", stamp);
    }
    m_file.seekg(position);
    if (!m_file) {
        MessageBoxId(IDS_TIPS_TROUBLE, MsgButtons::Ok, MsgIcon::Exclamation);
        m_file.clear();
        m_file.seekg(0);
    }
    ReadTip();
}

CTipDlg::~CTipDlg() {
    if (!m_file.is_open())
        return;
    // A last line without a newline leaves the end-of-file flag set, and tellg would then give -1.
    // With "A\nB\n" and A shown, 2 is stored, so B comes next.
    m_file.clear();
    WriteProfileInt(kSection, "FilePos", static_cast<int32_t>(m_file.tellg()));
}

// On false m_tip keeps its former text, so NextTip then changes nothing.
bool CTipDlg::ReadTip() {
    bool wrapped = false;
    std::string line;
    for (;;) {
        if (std::getline(m_file, line)) {
            if (line.size() > kLineLimit)
                line.resize(kLineLimit);
            if (IsTip(line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                m_tip = line;
                return true;
            }
            continue;
        }
        // A file without any tip must not be read round for ever.
        if (wrapped)
            return false;
        wrapped = true;
        m_file.clear();
        m_file.seekg(0);
        if (!m_file) {
            MessageBoxId(IDS_TIPS_TROUBLE, MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
    }
}

void CTipDlg::NextTip() {
    if (m_file.is_open())
        ReadTip();
}

void CTipDlg::Close() { WriteProfileInt(kSection, "StartUp", m_showAtStartup ? 0 : 1); }
