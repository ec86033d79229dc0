// Marks a transfer as running on the engine, so that a connection closed meanwhile (by an
// event handled between blocks) is only destroyed once the transfer has returned.
#pragma once

#include "selfupdate/transport/CurlSession.h"
#include "selfupdate/engine/UpdateEngine.h"

namespace selfupdate {

class TransferScope {
public:
    explicit TransferScope(TUpdateEngine& engine) : engine_(engine) { ++engine_.m_activeTransfers; }
    ~TransferScope() {
        if (--engine_.m_activeTransfers == 0)
            engine_.m_retired.clear();
    }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    TUpdateEngine& engine_;
};

} // namespace selfupdate
