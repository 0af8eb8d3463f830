#pragma once
// The page stores made while it lives take these limits: tests make the memory small so that
// pages leave it every way they can.

#include "buffer/PageAssembler.h"

class ScopedPageLimits {
public:
    explicit ScopedPageLimits(const CPageAssembler::Limits& limits)
        : m_Saved(CPageAssembler::GetLimits()) {
        CPageAssembler::SetLimits(limits);
    }
    ~ScopedPageLimits() { CPageAssembler::SetLimits(m_Saved); }
    ScopedPageLimits(const ScopedPageLimits&) = delete;
    ScopedPageLimits& operator=(const ScopedPageLimits&) = delete;

private:
    CPageAssembler::Limits m_Saved;
};
