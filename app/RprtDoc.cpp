#include "app/RprtDoc.h"

#include "buffer/FileParams.h"
#include "platform/Folders.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <fstream>

CRprtDoc::CRprtDoc() {
    if (!GetFileParams().AllocFileSlot(m_slot))
        m_slot = GetFileParams().AllocOverflowSlot();
    m_tempPath = GetTempFolder() + Format("kvxrpt%02x.t$$", m_slot);
    std::remove(m_tempPath.c_str());
}

CRprtDoc::~CRprtDoc() {
    if (m_append)
        std::fclose(m_append);
    std::remove(m_tempPath.c_str());
    GetFileParams().FreeFileSlot(m_slot);
}

bool CRprtDoc::OpenForAppend() {
    if (m_append)
        return true;
    m_append = std::fopen(m_tempPath.c_str(), "ab");
    return m_append != nullptr;
}

bool CRprtDoc::Append(const std::string& text) {
    if (!m_append || m_lineCount >= kMaxLines)
        return false;
    if (std::fwrite(text.data(), 1, text.size(), m_append) != text.size())
        return false;
    IndexText(text, m_size);
    m_size += text.size();
    m_modified = true;
    return true;
}

void CRprtDoc::IndexText(const std::string& text, uint64_t startPosition) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!m_openLine) {
            // A line begins here.
            if (m_lineCount % kIndexStep == 0 && m_lineCount / kIndexStep >= m_index.size())
                m_index.push_back(startPosition + i);
            m_openLine = true;
        }
        if (text[i] == '\n') {
            m_openLine = false;
            if (++m_lineCount >= kMaxLines)
                return;
        }
    }
}

void CRprtDoc::CloseAppend() {
    if (m_append)
        std::fclose(m_append);
    m_append = nullptr;
    UpdateAllViews();
}

bool CRprtDoc::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    if (!OpenForAppend())
        return false;
    std::string block(1 << 16, '\0');
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0)
            break;
        Append(block.substr(0, got));
    }
    CloseAppend();
    m_modified = false;
    SetPathName(path);
    return true;
}

bool CRprtDoc::SaveFile(const std::string& path) const {
    std::ifstream in(m_tempPath, std::ios::binary);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (in)
        out << in.rdbuf();
    out.close();
    return out.good();
}

std::vector<std::string> CRprtDoc::GetLines(uint32_t first, uint32_t count) const {
    std::vector<std::string> lines;
    const uint32_t total = m_lineCount + (m_openLine ? 1 : 0);
    if (first >= total || count == 0)
        return lines;
    std::ifstream in(m_tempPath, std::ios::binary);
    if (!in)
        return lines;
    const uint32_t block = first / kIndexStep;
    in.seekg(static_cast<std::streamoff>(m_index.at(std::min<size_t>(block, m_index.size() - 1))));
    std::string line;
    for (uint32_t n = block * kIndexStep; n < total && lines.size() < count; ++n) {
        if (!std::getline(in, line))
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (n >= first)
            lines.push_back(line);
    }
    return lines;
}

void CRprtDoc::SetPathName(const std::string& path) {
    m_pathName = path;
    const size_t slash = path.find_last_of('/');
    m_title = slash == std::string::npos ? path : path.substr(slash + 1);
}

void CRprtDoc::AddView(IRprtView* view) { m_views.push_back(view); }

void CRprtDoc::RemoveView(IRprtView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CRprtDoc::UpdateAllViews() {
    for (IRprtView* view : m_views)
        view->OnUpdate();
}
