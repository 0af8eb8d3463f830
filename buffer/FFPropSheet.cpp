/*
 * Edits copies of the two hex formats' options, taken at construction, so that CFileParams is
 * unchanged until Save hands both back, whichever page was edited.
 */
#include "buffer/FFPropSheet.h"

#include "platform/DataExchange.h"

CFFPropSheet::CFFPropSheet()
    : m_intelHex(CFileParams::GetIntelHexOptions()), m_motHex(CFileParams::GetMotHexOptions()) {}

void CFFPropSheet::RestoreDefaults(int page) { Options(page) = HexFormatOptions{}; }

bool CFFPropSheet::ExchangeBytesPerRecord(int page, bool save, std::string& text) {
    return DDX_IntRange(save, text, Options(page).bytesPerRecord, kMinBytesPerRecord,
                        kMaxBytesPerRecord);
}

void CFFPropSheet::Save() const {
    CFileParams::SetIntelHexOptions(m_intelHex);
    CFileParams::SetMotHexOptions(m_motHex);
}
