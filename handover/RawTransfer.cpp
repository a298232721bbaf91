#include "RawTransfer.h"

#include "HandOverNames.h"
#include "TempFiles.h"

#include "convert/SignalFile.h"
#include "exchange/ZrExchangeClient.h"

#include <new>

namespace {

const int kAxes = 3;

class CRawSource : public IRawSource {
public:
    explicit CRawSource(CHandOverFile& file) : m_file(file) {}
    bool Read(void* pData, size_t nSize) override
    {
        m_bFailed = m_bFailed || !m_file.Read(pData, nSize);
        return !m_bFailed;
    }
    // The split fails alike for a read and a write: the user's message differs.
    bool Failed() const { return m_bFailed; }

private:
    CHandOverFile& m_file; // not owned
    bool m_bFailed = false;
};

// The signal of each axis in a staging file of its own; the staging names
// of the files made are kept, also when a later step failed.
ORB600RawTransfer SplitIntoStaging(CHandOverFile& raw, uint64_t nRawSize, int64_t nStartTime,
                                   CString (&arrStaging)[kAxes])
{
    CHandOverFile axes[kAxes];
    for (int a = 0; a < kAxes; ++a) {
        arrStaging[a] = CreateUniqueTempFile("tmp", "~", axes[a]);
        if (arrStaging[a].IsEmpty())
            return ORB600RawTransfer::FileFailed;
    }
    CRawSource source(raw);
    IFileSink* sinks[kAxes] = {&axes[0], &axes[1], &axes[2]};
    try {
        if (SplitRawSignal(source, nRawSize, nStartTime, sinks))
            return ORB600RawTransfer::Done;
        return source.Failed() ? ORB600RawTransfer::ReadFailed : ORB600RawTransfer::FileFailed;
    } catch (const std::bad_alloc&) {
        return ORB600RawTransfer::NoMemory;
    }
}

// The host tells the axes apart only by the order of the commands: once one
// cannot be handed over, none of the later ones may follow. Every staging
// file goes, announced or not.
bool AnnounceAxes(bool bSplit, const CString (&arrStaging)[kAxes], CZrExchangeClient& client)
{
    const CString handOver = HandOverPath(kORB600SignalSuffix);
    bool ok = bSplit;
    for (const CString& staging : arrStaging) {
        if (ok) {
            DeleteTempFile(handOver);
            ok = MoveTempFile(staging, handOver) != FALSE;
        }
        if (ok) {
            // The host takes the file while it handles the command; its
            // answer is not examined.
            client.SendHostCommand(HOSTCMD_RAW_AXIS);
            DeleteTempFile(handOver);
        } else if (!staging.IsEmpty()) {
            DeleteTempFile(staging);
        }
    }
    return ok;
}

} // namespace

ORB600RawTransfer TransferRawSignal(const CString& strRawPath, CZrExchangeClient& client,
                                    int64_t nStartTime)
{
    CString staging[kAxes];
    ORB600RawTransfer split = ORB600RawTransfer::Done;
    {
        CHandOverFile raw;
        uint64_t rawSize = 0;
        if (!raw.OpenExclusive(strRawPath) || !raw.GetSize(rawSize))
            return ORB600RawTransfer::Done; // nothing to hand over
        split = SplitIntoStaging(raw, rawSize, nStartTime, staging);
    }
    const bool announced = AnnounceAxes(split == ORB600RawTransfer::Done, staging, client);
    if (split != ORB600RawTransfer::Done || announced)
        return split;
    return ORB600RawTransfer::FileFailed;
}
