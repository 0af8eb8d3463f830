/*
 * Forwarders nest: each keeps the services it displaced and reinstalls them, so they must end in
 * reverse order.
 */
#include "platform/ForwardingUi.h"

CForwardingUi::CForwardingUi() : m_next(SetUiServices(this)) {}

CForwardingUi::~CForwardingUi() { SetUiServices(m_next); }
