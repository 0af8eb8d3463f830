/*
 * Keeps the watch for non-text characters from Rewind to the first data record, and completes the
 * file information after a successful parse.
 */
#include "formats/TextFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

void CTextFileRead::Rewind() {
    m_Text.Rewind();
    m_Text.Watch();
    m_bBeforeData = true;
}

int CTextFileRead::EndWatch() {
    m_bBeforeData = false;
    // The verdict is fetched while the watch is still on, then the watch is ended.
    const bool text = m_Text.TextSoFar();
    m_Text.Unwatch();
    return text ? PARSE_OK : PARSE_NOT_TEXT;
}

void CTextFileRead::AppendStartOfText() {
    CObjFile* buffer = GetBuffer();
    buffer->AppendDescription(IDS_INFO_START_AS_TEXT);
    buffer->AppendDescriptionText(m_Text.Head(CFormatRules::kStartOfFileChars).c_str());
    buffer->AppendDescriptionText("...\r\n");
}

void CTextFileRead::AppendWarning(uint32_t id) {
    GetBuffer()->AppendDescription(id);
    ReportResult(2);
}

int CTextFileRead::EndParse(bool compose, uint32_t warning) {
    int result = PARSE_OK;
    if (compose) {
        // The result is held back, so the warning and the start of the text are still appended
        // when the diagnostics report a problem.
        result = CFormatRules::CloseDiagnostics(*this);
        if (warning != 0)
            AppendWarning(warning);
        AppendStartOfText();
    }
    SetInfoComposed(1);
    return result;
}
