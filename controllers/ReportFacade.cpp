/*
 * Gives model and family to both reports, so that either is ready whichever one the family picks,
 * and holds back the calls meant for one kind of report only. The choice is made anew from
 * m_family on each call, so SetFamily has to come before anything is written: what was written
 * earlier stays in the report chosen then.
 */
#include "controllers/ReportFacade.h"

void CReportFacade::SetModel(int model) {
    m_site.SetModel(model);
    m_gang.SetModel(model);
}

void CReportFacade::SetFamily(int family) {
    m_family = family;
    m_site.SetFamily(family);
    m_gang.SetFamily(family);
}

void CReportFacade::SetMasterSplit(int split) {
    if (IsGang())
        m_gang.SetMasterSplit(split);
}

int CReportFacade::DoModal() {
    return IsGang() ? m_windows.RunGang(m_gang) : m_windows.RunSite(m_site);
}

void CReportFacade::AddLog(const std::string& text) {
    if (!IsGang())
        m_site.AddLog(text);
}

void CReportFacade::SetSubStatus(const std::string& text) {
    if (!IsGang())
        m_site.SetSubStatus(text);
}

void CReportFacade::SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                                    uint32_t deviceTo) {
    if (!IsGang())
        m_site.SetAddressRange(fileFrom, fileTo, deviceFrom, deviceTo);
}

void CReportFacade::SetCrc(uint32_t value, int digits) {
    if (!IsGang())
        m_site.SetCrc(value, digits);
}

void CReportFacade::ShowMasterChecksums(int on) {
    if (IsGang())
        m_gang.ShowMasterChecksums(on != 0);
}
